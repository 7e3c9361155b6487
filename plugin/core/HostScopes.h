#pragma once
// Scoped changes of the host's state. Each scope changes one thing when it
// begins and puts it back when it ends, however it ends, so that no tool
// leaves the document in millimetres, a command group open or the host's
// optimisation on. Scopes compose by nesting; the one begun last ends first:
//
//   const HostDocumentRef doc = HostActiveDocument(HostApp);
//   CommandGroupScope group(doc, "Lines");               // one undo step
//   DocumentUnitScope mm(doc);                           // millimetres
//   ReferencePointScope corner(doc, HostRefPoint::BottomLeft);
//   OptimizationScope optimize(HostApp);
//   ... the work ...
//
// A constructor throws the host's error when its change fails, and has then
// changed nothing. The destructor puts the state back; when that fails, it
// reports the failure ("Unable to proceed." and the host's reason) unless
// the scope ends by an exception, the work's error, which is the one to
// tell. Restore (Close for a group) does it earlier and throws the host's
// error. Either happens once.

#include <exception>
#include <string>

#include "platform/host/HostApplication.h"
#include "platform/host/HostDocument.h"

namespace zelk {

// The document's unit (HostUnit codes): every coordinate and size exchanged
// with the document is in it.
class DocumentUnitScope {
 public:
  explicit DocumentUnitScope(HostDocumentRef document, int unit = HostUnit::Millimeter);
  ~DocumentUnitScope();
  DocumentUnitScope(const DocumentUnitScope&) = delete;
  DocumentUnitScope& operator=(const DocumentUnitScope&) = delete;
  void Restore();
  int Saved() const noexcept { return saved_; }

 private:
  HostDocumentRef document_;
  int saved_;
  bool active_ = true;
  int exceptions_ = std::uncaught_exceptions();  // in flight when the scope began
};

// The document's reference point (HostRefPoint codes): the point of a
// shape's box that positions refer to.
class ReferencePointScope {
 public:
  ReferencePointScope(HostDocumentRef document, int code);
  ~ReferencePointScope();
  ReferencePointScope(const ReferencePointScope&) = delete;
  ReferencePointScope& operator=(const ReferencePointScope&) = delete;
  void Restore();
  int Saved() const noexcept { return saved_; }

 private:
  HostDocumentRef document_;
  int saved_;
  bool active_ = true;
  int exceptions_ = std::uncaught_exceptions();  // in flight when the scope began
};

// What becomes of a command group's undo step when its scope ends.
enum class GroupEnd {
  Keep,          // the step stays: the user takes the run back in one step
  UndoIfFailed,  // the step is taken back when the scope ends by an exception
  Undo,          // the step is always taken back: changes made only for a while
};

// How many times the memory ran out (an allocation found none) since the
// plug-in began watching: a run that ends by that exception leaves nothing
// half made (see CommandGroupScope). The first command group starts the
// watch unless the program has a handler of its own.
unsigned MemoryShortages() noexcept;

// A named command group: every change while it is open is one undo step.
// The group is always closed. A run that ends because the memory ran out
// has its step taken back whatever its GroupEnd: a drawing half made is
// never kept. Its step is only taken back (GroupEnd) when
// this group made it: a group opened inside another plug-in group adds to
// the outer step, which is then the outer group's to keep or take back.
class CommandGroupScope {
 public:
  CommandGroupScope(HostDocumentRef document, const std::string& name, GroupEnd end = GroupEnd::Keep);
  ~CommandGroupScope();
  CommandGroupScope(const CommandGroupScope&) = delete;
  CommandGroupScope& operator=(const CommandGroupScope&) = delete;
  // Closes the group now and, with GroupEnd::Undo, takes its step back.
  void Close();
  // Closes the group now with the end decided by the run: Undo takes the
  // step back, anything else keeps it.
  void Close(GroupEnd end);

 private:
  HostDocumentRef document_;
  GroupEnd end_;
  bool outermost_;  // no other plug-in group was open: closing makes the step
  int exceptions_;  // exceptions in flight when the scope began
  unsigned shortages_;  // MemoryShortages() when the scope began
  bool open_ = true;
};

// The host's optimisation (redrawing deferred) for many edits: switched on,
// and off again at the end unless it was on already.
class OptimizationScope {
 public:
  explicit OptimizationScope(HostApplicationRef app);
  ~OptimizationScope();
  OptimizationScope(const OptimizationScope&) = delete;
  OptimizationScope& operator=(const OptimizationScope&) = delete;
  void Restore();

 private:
  HostApplicationRef app_;
  bool active_;  // it was off: this scope switched it on
  int exceptions_ = std::uncaught_exceptions();
};

// The application's unit (HostUnit codes), in which it gives page sizes.
class AppUnitScope {
 public:
  explicit AppUnitScope(HostApplicationRef app, int unit = HostUnit::Millimeter);
  ~AppUnitScope();
  AppUnitScope(const AppUnitScope&) = delete;
  AppUnitScope& operator=(const AppUnitScope&) = delete;
  void Restore();

 private:
  HostApplicationRef app_;
  int saved_;
  bool active_ = true;
  int exceptions_ = std::uncaught_exceptions();
};

}  // namespace zelk
