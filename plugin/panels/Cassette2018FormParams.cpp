// The cassette tool's parameter set: read from the dialog with the rules of
// each method, or set from built-in values, and the flat blank's grid.

#include <cmath>
#include <numbers>

#include "plugin/core/Translate.h"
#include "plugin/core/ZelkMessages.h"
#include "plugin/panels/Cassette2018Form.h"

namespace zelk {
namespace {

constexpr double kDegree = std::numbers::pi / 180;

bool AddsSecondFace(int32_t method) { return method == cmFacadeOverlapDouble || method == cmFacadeOverlap3; }

}  // namespace

void SetHalfAngle(TCassetteParameters& p) {
  // In extended precision, so that square walls (DZA 90) give exactly 1
  // and a flange exactly as deep as half its side is a triangle.
  const long double half = static_cast<long double>(p.DZA) * std::numbers::pi_v<long double> / 180 / 2;
  p.HalfAngleTan = static_cast<double>(std::tan(half));
  p.HalfAngleCot = 1 / p.HalfAngleTan;
}

TCassetteUnit& Cassette() {
  static TCassetteUnit unit;
  return unit;
}

const std::array<const char*, kCassetteMethodCount>& CassetteMethodNames() {
  static const std::array<const char*, kCassetteMethodCount> names = {
      "Grid",
      "Classic",
      "Hole on edge",
      "Hole on edge (non asymmetric by X)",
      "Hole on edge V2",
      "Classic (3 tools)",
      "Facade with overlap (classic)",
      "Facade with overlap (hole on edge)",
      "Facade with mounts",
      "Facade with mounts 2",
      "Facade triangle",
      "Facade with overlap 2 (hole on edge)",
      "Facade with overlap double (hole on edge)",
      "Facade with overlap 3",
      "Facade T-corner",
      "Custom shape from document"};
  return names;
}

void CalculateCassetteGrid(TCassetteParameters& p) {
  const double extraFace = AddsSecondFace(p.MethodIndex) ? p.PW2 : 0;
  p.FlatWidth = p.ZL + p.PL + p.PW + p.PR + p.ZR + extraFace;
  p.FlatHeight = p.ZB + p.PB + p.PH + p.PT + p.ZT;
  p.X1 = p.ZL;
  p.X2 = p.X1 + p.PL;
  p.X3 = p.X2 + p.PW + extraFace;
  p.X4 = p.X3 + p.PR;
  p.X5 = p.FlatWidth;
  p.Y1 = p.ZB;
  p.Y2 = p.Y1 + p.PB;
  p.Y3 = p.Y2 + p.PH;
  p.Y4 = p.Y3 + p.PT;
  p.Y5 = p.FlatHeight;
}

bool CassetteHasNoSideFlanges(int32_t method) {
  return method == cmFacadeMounts || method == cmFacadeMounts2 || method == cmFacadeOverlap2 ||
         method == cmFacadeOverlapDouble || method == cmFacadeOverlap3;
}

void FitSecondPassIntoFace(TCassetteParameters& p) {
  if (p.ZL + p.ZR > p.PW) {
    const double k = p.PW / (p.ZL + p.ZR);
    p.ZL *= k;
    p.ZR *= k;
  }
  if (p.ZT + p.ZB > p.PH) {
    const double k = p.PH / (p.ZT + p.ZB);
    p.ZB *= k;
    p.ZT *= k;
  }
}

void ReadCassetteParameters(TCassette2018Fm& f, bool Warn) {
  TCassetteParameters& p = Cassette().P;
  // The values both dialogs have, then this one's own, with the three
  // conversions of the pass.
  ReadSharedCassetteValues(f, p);
  p.D1Locks = f.D1Locks->Checked();
  p.D2Locks = f.D2Locks->Checked();
  p.DLocksGap = f.DLocksGap->Value();
  if (p.D1Locks || p.D2Locks) p.DZA = 90;  // locks need square walls
  p.PassAngleLeftCB = f.PassAngleLeftCB->Checked();
  p.PassAngleRightCB = f.PassAngleRightCB->Checked();
  p.PassAngleLeft = f.PassAngleLeft->Value() * kDegree;
  p.PassAngleRight = f.PassAngleRight->Value() * kDegree;
  p.PassAngleMPCB = f.PassAngleMPCB->Checked();
  p.PassAngleMPAngle = f.PassAngleMPAngle->Value() * kDegree;
  p.PassAngleMPWidth = f.PassAngleMPWidth->Value();
  p.PW2MC = f.PW2MC->Checked();
  SetHalfAngle(p);
  p.NLY3 = f.NLY3->Value();
  p.NLY4 = f.NLY4->Value();
  p.NRY3 = f.NRY3->Value();
  p.NRY4 = f.NRY4->Value();
  p.NLY3E = f.NLY3E->Checked();
  p.NLY4E = f.NLY4E->Checked();
  p.NRY3E = f.NRY3E->Checked();
  p.NRY4E = f.NRY4E->Checked();
  p.NTY = f.NTY->Value();
  p.NCTE = f.NCTE->Checked();
  p.NCCE = f.NCCE->Checked();
  p.NCTV = f.NCTV->Value();
  p.NCCV1 = f.NCCV1->Value();
  p.NCCV2 = f.NCCV2->Value();
  p.NCCV3 = f.NCCV3->Value();
  p.NCCV4 = f.NCCV4->Value();
  p.NSCE = f.NSCE->Checked();
  p.NSCT = f.NSCT->Value();
  p.NSCB = f.NSCB->Value();
  p.PW2Style = f.PW2Style->ItemIndex();
  p.PWTBL = f.PWTBL->Value();
  p.PWTBR = f.PWTBR->Value();
  p.PWTL = f.PWTL->Value();
  p.PWTR = f.PWTR->Value();

  // Methods whose first pass is one value for every side.
  if (p.MethodIndex == cmHoleOnEdge || p.MethodIndex == cmHoleOnEdgeNonAsym || p.MethodIndex == cmHoleOnEdgeV2 ||
      p.MethodIndex >= cmCustomShape) {
    p.PL = p.PT = p.PR = p.PB = p.PV;
  }

  // The second pass never reaches past the face; the user hears of it once
  // (not for a custom outline, whose face is the drawing's).
  if (Warn && p.MethodIndex != cmCustomShape && (p.ZL + p.ZR > p.PW || p.ZT + p.ZB > p.PH)) {
    ZelkMessageBox(TranslateText("Second pass was fixed because of size of face."), MB_OK | MB_ICONERROR);
  }
  FitSecondPassIntoFace(p);
  if (CassetteHasNoSideFlanges(f.Method->ItemIndex())) p.ZL = p.ZR = 0;

  CalculateCassetteGrid(p);

  // A pass angle replaces holes, locks and wall mounts.
  if ((p.MethodIndex == cmClassic || p.MethodIndex == cmHoleOnEdge) && (p.PassAngleLeftCB || p.PassAngleRightCB)) {
    p.DOE = 0;
    p.D1Locks = p.D2Locks = false;
    p.WMethod = 0;
    p.DZA = 90;
    SetHalfAngle(p);
  }
}

void SetCassetteDefaults(int32_t Method) {
  TCassetteParameters& p = Cassette().P;
  p.MethodIndex = Method;
  p.PW = 300;
  p.PW2 = 300;
  p.PH = 400;
  p.PL = p.PT = p.PR = p.PB = p.PV = 50;
  p.ZL = p.ZR = p.ZT = p.ZB = p.ZV = 50;
  p.DOD = 3;
  p.DCW = 4;
  p.DOE = 2;
  p.DZA = 90;
  p.D1Locks = p.D2Locks = false;
  p.PassAngleLeftCB = p.PassAngleRightCB = false;
  p.PassAngleMPCB = false;
  p.PassAngleMPAngle = 120 * kDegree;
  p.PassAngleMPWidth = 2;
  p.PW2MC = false;
  p.WMethod = 2;
  p.WLY1 = 150;
  p.WLY2 = 120;
  p.WRY1 = 150;
  p.WRY2 = 120;
  p.WD = 5;
  p.WX = 15;
  p.WW = 10;
  p.WH = 30;
  p.NMethod = 2;
  p.NLY1 = p.NLY2 = p.NRY1 = p.NRY2 = 150;
  p.NLY3 = p.NLY4 = p.NRY3 = p.NRY4 = 150;
  p.NLY3E = p.NLY4E = p.NRY3E = p.NRY4E = false;
  p.NSR = 10;
  p.NSX = 20;
  p.NID = 5;
  p.NIY = 30;
  p.NIX = 20;
  p.NTW = 10;
  p.NTD = 5;
  p.NTLX = 20;
  p.NTRX = 20;
  p.NTY = 0;
  p.NTM = false;
  p.NBExtra = 3;
  p.NCTE = p.NCCE = false;
  p.Ushi_LT = p.Ushi_RT = p.Ushi_LB = p.Ushi_RB = true;
  p.PW2Style = 0;
  p.PWTBL = 200;
  p.PWTBR = 200;
  p.PWTL = 100;
  p.PWTR = 100;
  // DLocksGap, the two pass angles and the custom mount values keep what
  // the last read left.
  SetHalfAngle(p);
  if (CassetteHasNoSideFlanges(Method)) p.ZL = p.ZR = 0;
  CalculateCassetteGrid(p);
}

}  // namespace zelk
