#pragma once
// A stand-in host seen through a layer that records the texts made on it
// and can refuse to make circles: for the tests of tools that write labels
// or must cope with a host failing part way.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/HostLayer.h"
#include "support/HostFakes.h"

namespace zelk::test {

// What the layers of a recording host saw, and a failure to play.
struct LayerRecord {
  std::vector<std::string> texts;
  HostTextFormat lastFormat;
  bool failEllipses = false;
};

// The active layer of a host, recording the texts made on it.
class RecordingLayer : public IHostLayer {
 public:
  RecordingLayer(HostLayerRef inner, LayerRecord& record) : inner_(std::move(inner)), record_(record) {}
  HostShapeRef CreateRectangle(double l, double t, double r, double b, double c1, double c2, double c3,
                               double c4) override {
    return inner_->CreateRectangle(l, t, r, b, c1, c2, c3, c4);
  }
  HostShapeRef CreateEllipse2(double x, double y, double r1, double r2, double a, double b, bool pie) override {
    if (record_.failEllipses) throw HostError("The layer is locked.");
    return inner_->CreateEllipse2(x, y, r1, r2, a, b, pie);
  }
  HostShapeRef CreateLineSegment(double x1, double y1, double x2, double y2) override {
    return inner_->CreateLineSegment(x1, y1, x2, y2);
  }
  HostShapeRef CreateCurveShape(const HostCurveRef& curve) override { return inner_->CreateCurveShape(curve); }
  int Index() override { return inner_->Index(); }
  HostShapeRef CreateArtisticText(double left, double bottom, const std::string& text,
                                  const HostTextFormat& format) override {
    record_.texts.push_back(text);
    record_.lastFormat = format;
    return inner_->CreateArtisticText(left, bottom, text, format);
  }

 private:
  HostLayerRef inner_;
  LayerRecord& record_;
};

class RecordingHost : public test::ForwardingHost {
 public:
  explicit RecordingHost(HostApplicationRef inner) : ForwardingHost(std::move(inner)) {}
  HostLayerRef ActiveLayer() override { return std::make_shared<RecordingLayer>(inner_->ActiveLayer(), layer); }
  HostShapeRef ActiveShape() override { return inner_->ActiveShape(); }
  HostColorRef CreateCMYKColor(int c, int m, int y, int k) override { return inner_->CreateCMYKColor(c, m, y, k); }
  LayerRecord layer;
};

}  // namespace zelk::test
