#include "plugin/measure/Cost2014PricesForm.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "platform/base/NumberFormat.h"
#include "platform/base/TextUtil.h"
#include "platform/base/ZelkPaths.h"
#include "platform/ui/FormBuilders.h"
#include "plugin/core/ToolSummary.h"
#include "plugin/core/Translate.h"
#include "plugin/core/ZelkDialog.h"
#include "plugin/core/ZelkMessages.h"

namespace zelk {
namespace {

// Whether the bytes are well-formed UTF-8: no overlong forms, no
// surrogates, nothing beyond U+10FFFF.
bool IsUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = 0;
    char32_t min = 0, v = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      n = 1, min = 0x80, v = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 2, min = 0x800, v = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 3, min = 0x10000, v = c & 0x07;
    } else {
      return false;
    }
    for (size_t k = 1; k <= n; ++k) {
      if (i + k >= s.size()) return false;
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      v = (v << 6) | (d & 0x3F);
    }
    if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

// The characters of Windows-1252 from 0x80 to 0x9F; its five unassigned
// bytes stand for the control characters of the same number.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::string Cp1252ToUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size() + s.size() / 4);
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) out += ch;
    else AppendUtf8(out, c < 0xA0 ? kCp1252High[c - 0x80] : static_cast<char32_t>(c));
  }
  return out;
}

bool PathPresent(const std::string& file) {
  std::error_code ec;
  return std::filesystem::exists(MapPath(file), ec);
}

}  // namespace

TCostPrice CostPriceOf(std::string_view line) {
  TCostPrice p;
  const size_t eq = line.find('=');
  p.Name = std::string(line.substr(0, eq));
  if (eq == std::string_view::npos) return p;
  if (const std::optional<double> v = TryStrToFloat(line.substr(eq + 1))) {
    p.Price = *v;
    p.Parsed = true;
  }
  return p;
}

std::string DecodePriceListText(const std::string& bytes) {
  const bool marked =
      bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
  if (marked) return DecodeTextBytes(bytes);
  if (IsUtf8(bytes)) return bytes;
  return Cp1252ToUtf8(bytes);
}

bool LoadPriceList(const std::string& file, TMemo& memo) {
  if (!PathPresent(file)) return true;
  const std::string native = MapPath(file).string();
  const std::optional<std::string> bytes = ReadBinaryFile(native);
  if (!bytes || !FileExists(file)) {
    ZelkMessageBox("Cannot read " + native + ".", MB_OK | MB_ICONWARNING);
    return false;
  }
  memo.Lines().SetText(DecodePriceListText(*bytes));
  return true;
}

bool SavePriceList(const std::string& file, const TMemo& memo, bool readable) {
  const std::string native = MapPath(file).string();
  if (!readable) {
    // The list the file holds was never shown, so what the memo holds is
    // no edit of it.
    if (memo.Lines().Count() > 0) ReportFailure("Cannot write " + native + ": it could not be read.");
    return false;
  }
  std::string why;
  if (!ForceDirectories(ExtractFileDir(file)) || !WriteFileAtomic(native, memo.Lines().Text(), &why)) {
    ReportFailure("Cannot write " + native + (why.empty() ? "" : ": " + why) + ".");
    return false;
  }
  return true;
}

// ---- The editor -------------------------------------------------------------------

TCost2014PricesFm::TCost2014PricesFm() {
  SetDialogFrame(*this, {.name = "Cost2014PricesFm", .caption = kZelkCaption, .clientWidth = 480, .clientHeight = 336});

  Memo1 = PlaceControl<TMemo>(this, this, "Memo1", 8, 8, 464, 50);
  Memo1->SetEnabled(false);
  Memo1->SetColor(clBtnFace);
  GroupBox1 = MakeGroupBox(this, this, "GroupBox1", "Material prices", 8, 66, 228, 230);
  MaterialPrices = PlaceControl<TMemo>(this, GroupBox1, "MaterialPrices", 8, 20, 212, 202);
  MaterialPrices->ScrollBars = 2;
  MaterialPrices->WordWrap = false;
  GroupBox2 = MakeGroupBox(this, this, "GroupBox2", "Service prices", 244, 66, 228, 230);
  ServicePrices = PlaceControl<TMemo>(this, GroupBox2, "ServicePrices", 8, 20, 212, 202);
  ServicePrices->ScrollBars = 2;
  ServicePrices->WordWrap = false;
  ButtonClose = MakeButton(this, this, "ButtonClose", "Close", 397, 304);
  ButtonClose->OnClick = [this](TObject*) { Close(); };

  OnKeyPress = [this](TObject* s, char32_t& k) { FormKeyPress(s, k); };
  OnCreate = [this](TObject* s) { FormCreate(s); };
  DoCreate();
  CenterOnScreen();
}

void TCost2014PricesFm::FormCreate(TObject*) { SetToolWindowStyle(*this, ToolWindowHeight::KeepWindow); }

void TCost2014PricesFm::FormKeyPress(TObject*, char32_t& key) {
  if (key == 27) {
    key = 0;
    Close();
  }
}

void EditCostPrices() {
  auto form = std::make_unique<TCost2014PricesFm>();
  PrepareDialog(*form, {}, {.restore = false});
  form->Memo1->Lines().Add(
      TranslateText("To specify material and service prices you have to enter its name, then symbol  \"equal\" and "
                    "then its price. For example:"));
  form->Memo1->Lines().Add(TranslateText("Oracal 641 = 63"));
  const bool materials = LoadPriceList(kMaterialPriceList, *form->MaterialPrices);
  const bool services = LoadPriceList(kServicePriceList, *form->ServicePrices);
  form->ShowModal();
  // However the editor was closed, the lists are kept.
  SavePriceList(kMaterialPriceList, *form->MaterialPrices, materials);
  SavePriceList(kServicePriceList, *form->ServicePrices, services);
}

}  // namespace zelk
