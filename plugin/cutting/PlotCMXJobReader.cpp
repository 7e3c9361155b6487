// Reading the CMX exchange file into the cut job: the one CMX reader of the
// plug-in, with an output that turns each PolyCurve and Rectangle command
// into job records.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/NumberFormat.h"
#include "platform/base/ZelkPaths.h"
#include "platform/ui/Forms.h"
#include "plugin/core/ShapesClassCmx.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/cutting/PlotCMXLoader.h"

namespace zelk {
namespace {

// Mask value 1 is the fill and 2 the outline, so 3 has both. Outline index 0 still counts as
// accepted; a negative one does not.
TCMXCommandStyle StyleOf(const TCmxAttributes& a) {
  TCMXCommandStyle s;
  s.MaskFill = (a.Mask & 1) != 0;
  s.FillIndex = a.FillIndex;
  s.MaskOutline = (a.Mask & 2) != 0;
  s.OutlineAccepted = a.OutlineIndex >= 0;
  s.OutlineColor = a.OutlineColor;
  s.OutlineWidth = a.OutlineWidth;
  return s;
}

// Holds references to the job and the reader, so both must outlive it. Take refills the same two
// buffers for each command, so their content is valid only until the next one.
class TCmxJobSink : public TCmxSink {
 public:
  TCmxJobSink(TCMXRecords& job, const TCmxReader& reader) : job_(job), reader_(reader) {}

  void CmxPolyCurve(const TCmxAttributes& attributes, const std::vector<TNd>& nodes, const TCmxBox& box) override {
    Take(nodes);
    AppendCmxPolyCurveRecords(job_, points_, types_, box.X1, box.Y1, box.X2, box.Y2, StyleOf(attributes),
                              reader_.ColorTable());
  }

  void CmxRectangle(const TCmxAttributes& attributes, const TCmxRectangleData& rect,
                    const std::vector<TNd>& outline) override {
    Take(outline);
    // The Read flag goes along so that a rectangle without attributes keeps the record's default
    // style.
    AppendCmxRectangleRecord(job_, points_, types_, rect.Box.X1, rect.Box.Y1, rect.Box.X2, rect.Box.Y2,
                             attributes.Read, StyleOf(attributes), reader_.ColorTable());
  }

 private:
  // The points and their node-type bytes of a node list whose element 0
  // holds the count.
  void Take(const std::vector<TNd>& nodes) {
    // The stated count is clamped to what is there: with 5 elements a count of 7 gives 4, and a
    // negative one gives 0. The empty test comes first because size() - 1 would wrap around.
    const size_t count =
        nodes.empty() ? 0 : std::min(static_cast<size_t>(std::max(nodes[0].Type_, 0)), nodes.size() - 1);
    points_.resize(count);
    types_.resize(count);
    for (size_t i = 0; i < count; ++i) {
      points_[i] = {nodes[i + 1].X, nodes[i + 1].Y};
      // Only the low byte is kept; its top two bits later tell a start (0x00), a line end (0x40)
      // and a curve end (0x80) apart.
      types_[i] = static_cast<uint8_t>(nodes[i + 1].Type_);
    }
  }

  TCMXRecords& job_;
  const TCmxReader& reader_;
  std::vector<TCMXPoint> points_;
  std::vector<uint8_t> types_;
};

}  // namespace

// Appends to the job without resetting it: entry 0 must already be there, since records count from
// 1, and records added before a failure stay.
bool LoadCmxJob(TCMXRecords& job, std::string_view Path, std::string* error) {
  std::string why;
  TCmxReader reader;
  TCmxJobSink sink(job, reader);
  const TCmxLoadResult result = reader.LoadCmxFile(MapPath(Path).string(), sink);
  switch (result) {
    case TCmxLoadResult::Missing: why = "Error file opening!"; break;
    case TCmxLoadResult::OpenFailed: why = "File access denied!"; break;
    case TCmxLoadResult::WrongFormat: why = "Wrong file format!"; break;
    default: break;
  }
  if (result == TCmxLoadResult::Loaded || result == TCmxLoadResult::Failed) {
    if (reader.ClipCount() > 0)
      ZelkMessageBox(TranslateText("Found shapes with clipped regions:") + " " + IntToStr(reader.ClipCount()) + "\r" +
                         TranslateText("Result may have errors!"),
                     MB_OK | MB_ICONERROR);
    if (result == TCmxLoadResult::Failed) why = reader.ErrorText();
  }
  // Written on success too, so an old text in the caller's string is replaced by an empty one.
  if (error) *error = why;
  return result == TCmxLoadResult::Loaded;
}

}  // namespace zelk
