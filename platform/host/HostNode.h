#pragma once
// A node of a sub-path.

#include "platform/host/HostCurve.h"
#include "platform/host/HostTypes.h"

namespace zelk {

// Codes of HostNodeType: how the curve passes through the node.
namespace HostNodeKind {
constexpr int Cusp = 0;
constexpr int Smooth = 1;
constexpr int Symmetrical = 2;
}  // namespace HostNodeKind

class IHostNode {
 public:
  virtual ~IHostNode() = default;
  virtual HostPoint Position() = 0;
  virtual int Type() = 0;
  // Sets the node type (HostNodeKind); the control points stay where they
  // are. Other codes throw.
  virtual void SetType(int type) = 0;
  // Breaks the sub-path at the node: a closed one opens there (the node
  // becomes its start and its end), an open one splits into two sub-paths
  // (the second after it); at an open sub-path's end nothing happens. (A
  // host without it throws.)
  virtual void BreakApart();
};

double HostNodeX(const HostNodeRef& node);
double HostNodeY(const HostNodeRef& node);
int HostNodeType(const HostNodeRef& node);
void HostSetNodeType(const HostNodeRef& node, int type);
void HostBreakAtNode(const HostNodeRef& node);

}  // namespace zelk
