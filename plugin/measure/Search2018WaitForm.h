#pragma once
// The searches of the search tool and the small window they run in. Every
// search ends with its result as the host's selection:
//
//   kind 0  same fill as the master       (SearchByProperty)
//   kind 1  same outline as the master    (SearchByProperty)
//   kind 2  same size as the master       (SearchByProperty)
//   kind 3  curves inside the master      (SearchInsideContainer)
//   kind 4  the ticked criteria           (AdvancedSearch)
//   kind 5  size within the limits        (SearchByProperty)
//
// The candidates are the selected shapes when two or more are selected,
// else the document's shapes (for the advanced search with "Active layer
// only", the active layer's). The master is a candidate like any other.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/host/HostTypes.h"
#include "platform/ui/Forms.h"

namespace zelk {

// What the searches read of the search window just before one runs: the
// criteria of the "Adv." page and the limits of the "Size" page (mm).
struct TSearchSettings {
  bool FillColor = true;
  bool OutlineColor = true;
  bool OutlineWidth = false;
  bool ShapeSize = false;
  bool ShapeType = false;
  bool CurveNodeCount = false;
  bool CurvePathCount = false;
  bool InsideGroups = false;
  bool ActiveLayerOnly = false;
  double MinW = 0, MaxW = 1000, MinH = 0, MaxH = 1000;
};

class TSearch2018WaitFm;

// The state of the search tool, owned by its window: the master (kept
// until it is set again; fill and outline are copies taken then, so later
// changes of the master shape do not change what is searched for), the
// settings of the search that runs, and the stop request.
struct TSearchState {
  HostShapeRef SearchMasterShape;
  HostFillRef SearchMasterFill;
  HostOutlineRef SearchMasterOutline;
  double SearchMasterWidth = 0;  // mm; 0 when they could not be read
  double SearchMasterHeight = 0;

  TSearchSettings Settings;
  int32_t SearchKind = 0;
  bool SearchStopRequested = false;
  bool ContainerNoteShown = false;  // "Search inside" has shown its note

  // Why the last search ended early (a host error), or empty: the search
  // keeps what it selected and the failure is reported once the progress
  // window has closed.
  std::string SearchFailure;

  // The progress window of the search that runs, null between searches.
  TSearch2018WaitFm* Progress = nullptr;
  // Called after every progress step with the position shown (a test uses
  // it to stop a search on its way).
  std::function<void(double)> WatchProgress;

  void ClearMaster();
  // Reports the position (0..100) to the progress window.
  void ChangeProgress(double position);
};

// The workers, run inside the progress window.
void SearchByProperty(TSearchState& state, int32_t kind);
void SearchInsideContainer(TSearchState& state);
void AdvancedSearch(TSearchState& state);

// The progress window: shown modally, it runs the search of the stored
// kind when it is activated and closes itself on its timer afterwards.
// "Stop" and Esc ask the search to stop before its next candidate.
class TSearch2018WaitFm : public TForm {
  ZELK_COMPONENT(TSearch2018WaitFm, TForm)
 public:
  explicit TSearch2018WaitFm(TSearchState& state, TComponent* owner = nullptr);
  ~TSearch2018WaitFm() override;

  TProgressBar* ProgressBar1;
  TButton* ButtonStop;
  TTimer* Timer1;
  bool CanCloseForm = false;

  // Sets the bar to the whole part of the position (0..100), letting
  // pending window messages through when that changes it.
  void ChangeProgressBar(double position);

  void FormCreate(TObject* sender);
  void FormActivate(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void FormKeyDown(TObject* sender, uint16_t& key, TShiftState shift);
  void ButtonStopClick(TObject* sender);
  void Timer1Timer(TObject* sender);

 private:
  TSearchState& state_;
  bool searched_ = false;  // the window is activated again after a box; it searches once
};

// Runs the search of the kind (0 to 5) in a progress window.
void RunSearchCommand(TSearchState& state, int32_t kind);

}  // namespace zelk
