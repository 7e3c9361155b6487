// The classic cost list: its quantities and costs, rows and sums, columns,
// CSV file, row editor, parameters page and price lists; the reader of its
// rows, which leaves the drawing, the selection and the user's undo steps
// as they were; and the list as the cost tool starts and extends it.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/IniFile.h"
#include "platform/base/NumberFormat.h"
#include "platform/base/ZelkPaths.h"
#include "platform/canvas/Bitmap.h"
#include "platform/canvas/Canvas.h"
#include "platform/host/HostFill.h"
#include "plugin/core/Options.h"
#include "plugin/core/ToolSummary.h"
#include "plugin/core/ToolWindows.h"
#include "plugin/core/ZelkMainForm.h"
#include "plugin/core/ZelkNumericEditSpin.h"
#include "plugin/measure/Cost2014Form.h"
#include "plugin/measure/Cost2014PricesForm.h"
#include "plugin/measure/Cost2014WaitForm.h"
#include "plugin/measure/Cost2019Classes.h"
#include "support/FontCacheRelease.h"
#include "support/HostFakes.h"
#include "support/StandinHostFixture.h"

namespace zelk {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// Makes a row from sizes in millimetres, with the area worked out as width times height. The names
// and prices of material and service are left for the list window to fill in.
TCostItemData Item(const std::string& name, double w, double h, double length = 0, int32_t color = 0xFFFFFF) {
  TCostItemData item;
  item.Name = name;
  item.Width = w;
  item.Height = h;
  item.Area = w * h;
  item.Length = length;
  item.Color = color;
  return item;
}

// The cell texts of one list row. Row 0 is the header, the items start at row 1, and an empty row
// and the "Common" row follow them, so item k stands in row k + 1.
Texts Row(TCost2014Fm& w, int r) { return w.ListBox1->ItemTexts(r); }
fs::path Native(const char* file) { return MapPath(file); }

class ClassicCostTest : public test::StandinHostFixture {
 protected:
  // The window has to go before the main form is finalized. Left to the member's own destruction
  // it would go after this body, so it is reset by hand.
  ~ClassicCostTest() override {
    window.reset();
    FinalizeMainForm();
  }

  // A list window of the items, priced by the price lists given.
  TCost2014Fm& Window(std::vector<TCostItemData> items, const std::string& materials = "Film=2",
                      const std::string& services = "Print=10") {
    // Replaces the window of an earlier call, so a reference returned before is no longer valid.
    // The price lists are set before FillCostList, since new rows take their names and prices from
    // the first lines at that moment.
    window = std::make_unique<TCost2014Fm>();
    window->MaterialPrices->Lines().SetText(materials);
    window->ServicePrices->Lines().SetText(services);
    window->D.Item = std::move(items);
    window->FillCostList(true);
    return *window;
  }

  std::unique_ptr<TCost2014Fm> window;
};

TEST_F(ClassicCostTest, QuantitiesAndCostsFollowUnitTypesAndBlockParameters) {
  // A block of 250 x 400 mm with 1300 mm of paths, at 2 per material unit
  // and 10 per service unit.
  TCost2014Fm& w = Window({Item("Red", 250, 400, 1300)});
  const struct {
    // Indexes of the page's choices: units 0 metric and 1 inch, material 0 running and 1 square,
    // service 0 area and 1 perimeter.
    int units, material, service;
    // Both are in the unit of the quantity. The minimum is held against the quantity itself,
    // whatever its type: 0.10 square metres rise to 0.50, not to 0.25 x 0.5 = 0.125. The increment
    // is added, 0.40 + 0.05 = 0.45.
    double increment, minimum;
    // Worked from the block: running metres are the height, 400 mm = 0.40; square metres are 0.25
    // x 0.40 = 0.10; the perimeter is 1300 mm = 1.3. In inches, lengths are divided by 25.4 and
    // areas by 25.4 x 25.4 = 645.16.
    double materialQuantity, serviceQuantity;
  } cases[] = {
      {0, 0, 0, 0, 0, 0.40, 0.10},  // running metres, square metres
      {0, 1, 0, 0, 0, 0.10, 0.10},
      {0, 0, 0, 0, 0.5, 0.50, 0.10},  // the minimum height
      {0, 1, 0, 0, 0.5, 0.50, 0.10},
      {0, 0, 0, 0.05, 0, 0.45, 0.10},  // the reserve
      {0, 0, 1, 0, 0, 0.40, 1.3},      // perimeter in metres
      // Inches: running inches are the height in inches.
      {1, 0, 0, 0, 0, 400 / 25.4, 100000 / 645.16},
      {1, 1, 1, 0, 0, 100000 / 645.16, 1300 / 25.4},
  };
  // Each case sets all five controls, so none depends on what the case before left behind.
  for (const auto& c : cases) {
    w.ecUnits->SetItemIndex(c.units);
    w.MaterialType->SetItemIndex(c.material);
    w.ServiceType->SetItemIndex(c.service);
    w.BlockHeightIncrement->SetValue(c.increment);
    w.BlockMinHeight->SetValue(c.minimum);
    SCOPED_TRACE(testing::Message() << c.units << c.material << c.service << " " << c.increment << " " << c.minimum);
    EXPECT_NEAR(w.MaterialQuantity(0), c.materialQuantity, 1e-12);
    EXPECT_NEAR(w.MaterialCost(0), 2 * c.materialQuantity, 1e-12);
    EXPECT_NEAR(w.ServiceQuantity(0), c.serviceQuantity, 1e-12);
    EXPECT_NEAR(w.ServiceCost(0), 10 * c.serviceQuantity, 1e-12);
    EXPECT_NEAR(w.ItemWidthInUnit(0), c.units == 1 ? 250 / 25.4 : 0.25, 1e-12);
  }
  // The list has one item, so these are the nearest indexes outside it; they give 0 instead of an
  // error.
  for (int32_t k : {-1, 1}) {
    EXPECT_EQ(w.MaterialQuantity(k), 0);
    EXPECT_EQ(w.ItemWidthInUnit(k), 0);
    EXPECT_EQ(w.MaterialCost(k), 0);
    EXPECT_EQ(w.ServiceQuantity(k), 0);
    EXPECT_EQ(w.ServiceCost(k), 0);
  }

  // The row as listed, with the defaults of the page.
  w.ecUnits->SetItemIndex(0);
  w.MaterialType->SetItemIndex(0);
  w.ServiceType->SetItemIndex(0);
  w.BlockMinHeight->SetValue(0);
  w.BlockHeightIncrement->SetValue(0);
  // Size times price on both sides: 0.40 x 2 = 0.80 and 0.10 x 10 = 1.00, together 1.80. The list
  // is not refilled here, so the row has to follow the controls by itself.
  EXPECT_EQ(Row(w, 1), (Texts{"1", "Red", "0.40", "Film", "0.80", "0.10", "Print", "1.00", "1.80"}));
}

TEST_F(ClassicCostTest, TheCommonRowSumsAtEveryDrawingAndWideRowsAreRed) {
  TCost2014Fm& w = Window({Item("A", 250, 400), Item("B", 100, 50, 0, 0x00FF00)});
  // Header, two items, the empty row and the common row.
  ASSERT_EQ(w.ListBox1->Items().Count(), 5);
  EXPECT_EQ(Row(w, 3), Texts(9, ""));
  // B adds 0.05 running metres at 2 and 0.005 square metres at 10 to the values of A: 0.40 + 0.05
  // = 0.45, 0.80 + 0.10 = 0.90, 1.00 + 0.05 = 1.05. Names have no sum and stay empty.
  EXPECT_EQ(Row(w, 4), (Texts{"", "Common", "0.45", "", "0.90", "0.11", "", "1.05", "1.95"}));
  // Changed on the page: the sums follow without rebuilding the list.
  w.ecUnits->SetItemIndex(1);
  EXPECT_EQ(Row(w, 4).at(2), CostNumberText(450 / 25.4));

  // Wider than the mark (in the unit): drawn on red, with its swatch.
  w.ecUnits->SetItemIndex(0);
  w.BlockMarkWidth->SetValue(0.2);
  // A is 0.25 m wide and over the mark of 0.2, B with 0.1 m is under it, and the header has a
  // colour of its own.
  for (const auto& [row, color] : {std::pair{1, ColorRed}, {2, ColorWhite}, {0, ColorSilver}}) {
    Bitmap b(w.ListBox1->Width(), w.ListBox1->ItemHeight);
    ASSERT_TRUE(w.ListBox1->DrawItemTo(b, row, 0));
    Canvas c(b);
    // Taken close to the right edge to read the row's background; the point further down, near the
    // left edge, lies in the colour swatch.
    EXPECT_EQ(c.Pixel(b.Width() - 2, 1), color) << row;
    if (row == 2) {
      EXPECT_EQ(c.Pixel(6, 8), static_cast<ColorValue>(0x00FF00));
    }
  }
  w.BlockMarkWidth->SetValue(0.25);  // not wider than the mark itself
  Bitmap b(w.ListBox1->Width(), w.ListBox1->ItemHeight);
  ASSERT_TRUE(w.ListBox1->DrawItemTo(b, 1, 0));
  EXPECT_EQ(Canvas(b).Pixel(b.Width() - 2, 1), ColorWhite);
}

TEST_F(ClassicCostTest, CheckedColumnsAreListedAndSizeTheWindow) {
  TCost2014Fm& w = Window({Item("A", 100, 100)});
  // The width is 40 plus the checked columns plus 16. Without columns 3 and 6 the 620 falls by
  // 200. With only column 8 checked, which takes 80, the sum of 136 is below the least width, so
  // 220 is used.
  const struct {
    std::vector<int> off;
    Texts header;
    int width;
  } cases[] = {
      {{}, {"№", "Material", "M.Size", "M.Name", "M.Cost", "S.Size", "S.Name", "S.Cost", "Total"}, 40 + 620 + 16},
      {{3, 6}, {"№", "Material", "M.Size", "M.Cost", "S.Size", "S.Cost", "Total"}, 40 + 420 + 16},
      // The name column is always listed; its box counts for the width only.
      {{1, 2, 3, 4, 5, 6, 7}, {"№", "Material", "Total"}, 220},
  };
  for (const auto& c : cases) {
    // All boxes are checked first, so that a case starts from the full list and not from the
    // columns of the case before.
    for (size_t k = 1; k <= 8; ++k) w.ShowColumn[k]->SetChecked(true);
    for (int k : c.off) w.ShowColumn[static_cast<size_t>(k)]->SetChecked(false);
    w.FillCostList(false);
    EXPECT_EQ(Row(w, 0), c.header);
    EXPECT_EQ(w.DClientWidth, c.width);
    EXPECT_EQ(w.ClientWidth(), c.width);
    // Four rows of 18 pixels: header, item, empty row and common row. Hiding columns changes the
    // width only.
    EXPECT_EQ(w.DClientHeight, 4 * 18 + 6 + 35 + 4);
  }
}

TEST_F(ClassicCostTest, TheCsvFileHasTheListsLinesAndKeepsTheOldFileWhenItCannotBeWritten) {
  TCost2014Fm& w = Window({Item("Red; \"hot\"", 250, 400), Item("Blue", 100, 50)});
  w.Show();
  const fs::path file = root / "cost.csv";
  // The click asks for a file name, and the "file" line of the script is the answer to it.
  Run("click SaveAs\nfile " + file.string() + "\n");
  const std::string saved = test::TempRoot::ReadFile(file);
  // The text starts with the UTF-8 mark, and a semicolon follows each field, the last one too, so
  // the empty row is nine semicolons. A name with a semicolon or a quote is put in quotes, with
  // its own quotes doubled.
  EXPECT_EQ(saved,
            "\xEF\xBB\xBF№;Material;M.Size;M.Name;M.Cost;S.Size;S.Name;S.Cost;Total;\r\n"
            "1;\"Red; \"\"hot\"\"\";0.40;Film;0.80;0.10;Print;1.00;1.80;\r\n"
            "2;Blue;0.05;Film;0.10;0.01;Print;0.05;0.15;\r\n"
            ";;;;;;;;;\r\n"
            ";Common;0.45;;0.90;0.11;;1.05;1.95;\r\n");
  EXPECT_TRUE(ui.Boxes.empty());

  // Fewer columns: fewer fields, the empty line too.
  w.ShowColumn[3]->SetChecked(false);
  w.ShowColumn[8]->SetChecked(false);
  // Without the material name and the total, seven fields are left: seven semicolons in the empty
  // row, and one empty field in the common row, for the service name.
  EXPECT_NE(w.CostListCsv().find("\r\n;;;;;;;\r\n;Common;0.45;0.90;0.11;;1.05;\r\n"), std::string::npos);

  // A file that may not be replaced, a folder: told, the old file kept.
  fs::permissions(file, fs::perms::owner_read);
  // Two attempts in one script: the first names the file that is now read-only, the second the
  // root folder itself. Each must give its own message.
  Run("click SaveAs\nfile " + file.string() + "\nclick SaveAs\nfile " + root.Path().string() + "\n");
  EXPECT_EQ(BoxTexts(), (Texts{"Wrong FileName!\n" + file.string() + ": the file is read-only",
                               "Wrong FileName!\n" + root.Path().string() + ": it is a folder"}));
  EXPECT_EQ(test::TempRoot::ReadFile(file), saved);
  fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(ClassicCostTest, PriceLinesAndTheDefaultsOfNewRows) {
  const struct {
    const char* line;
    const char* name;
    double price;
    bool parsed;
  } cases[] = {
      {"Oracal 641 = 63", "Oracal 641 ", 63, true},  // the name as typed
      {"Vinyl=abc", "Vinyl", 0, false},
      {"a=b=1", "a", 0, false},
      {"No price", "No price", 0, false},
      {"=5", "", 5, true},
  };
  // The line is split at its first "=", so "a=b=1" has the name "a" and the rest "b=1", which is
  // no number. Parsed tells a price that could not be read from a price of 0; without any "=" the
  // whole line is the name.
  for (const auto& c : cases) {
    const TCostPrice p = CostPriceOf(c.line);
    EXPECT_EQ(p.Name, c.name) << c.line;
    EXPECT_EQ(p.Price, c.price) << c.line;
    EXPECT_EQ(p.Parsed, c.parsed) << c.line;
  }
  // As the separator holds for the whole program, it is set for this one line and put back at
  // once.
  SetDecimalSeparator(',');
  EXPECT_EQ(CostPriceOf("Banner=12,5").Price, 12.5);
  SetDecimalSeparator('.');

  // New rows take the first line of each list, or the words and 0.
  EXPECT_EQ(Row(Window({Item("A", 1, 1)}, "Oracal 641 = 63\nBanner=20", "Cut=2\nWeed=3"), 1).at(3), "Oracal 641 ");
  EXPECT_EQ(window->D.Item[0].MaterialPrice, 63);
  EXPECT_EQ(window->D.Item[0].ServiceName, "Cut");
  EXPECT_EQ(window->D.Item[0].ServicePrice, 2);
  Window({Item("A", 1, 1)}, "", "");
  EXPECT_EQ(window->D.Item[0].MaterialName, "Material");
  EXPECT_EQ(window->D.Item[0].MaterialPrice, 0);
  EXPECT_EQ(window->D.Item[0].ServiceName, "Service");
  EXPECT_EQ(window->D.Item[0].ServicePrice, 0);
}

// A plain test without a fixture, since the decoding works on bytes alone and needs neither files
// nor a host.
TEST(ClassicCostPrices, ListFilesAreReadByMarkElseUtf8ElseWindows1252) {
  const struct {
    // A std::string and not a char pointer, because the UTF-16 case holds zero bytes. It is built
    // with its length: two bytes of mark and three characters of two bytes make 8.
    std::string bytes;
    std::string text;
  } cases[] = {
      {"\xEF\xBB\xBFPl\xC3\xA9nka=1", "Pl\xC3\xA9nka=1"},
      {std::string("\xFF\xFE"
                   "A\0=\0"
                   "1\0",
                   8),
       "A=1"},
      {"Pl\xC3\xA9nka=1", "Pl\xC3\xA9nka=1"},
      {"Pl\xE9nka \x80=1", "Pl\xC3\xA9nka \xE2\x82\xAC=1"},  // Windows-1252
      {"\xC3\xA9 \xE9", "\xC3\x83\xC2\xA9 \xC3\xA9"},        // not all UTF-8: all Windows-1252
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},      // a surrogate is no UTF-8
  };
  // The choice is made for the text as a whole. One byte that does not fit UTF-8 makes even a
  // correct two-byte letter before it come out as two Windows-1252 characters.
  for (const auto& c : cases) EXPECT_EQ(DecodePriceListText(c.bytes), c.text) << c.bytes;
}

TEST_F(ClassicCostTest, PriceListsAreWrittenWholeAndAnUnreadableOneIsNeverWrittenOver) {
  TMemo memo(nullptr);
  const fs::path material = Native(kMaterialPriceList);
  // Missing: nothing to load, and nothing wrong.
  EXPECT_TRUE(LoadPriceList(kMaterialPriceList, memo));
  EXPECT_EQ(memo.Lines().Count(), 0);

  test::TempRoot::WriteFile(material, "Pl\xE9nka=1\r\nVinyl=2\r\n");
  ASSERT_TRUE(LoadPriceList(kMaterialPriceList, memo));
  EXPECT_EQ(memo.Lines().Lines(), (Texts{"Pl\xC3\xA9nka=1", "Vinyl=2"}));
  memo.Lines().Add("Banner=3");
  // The last argument passes on what the load answered. With false the save refuses to write, as
  // the service list below shows.
  EXPECT_TRUE(SavePriceList(kMaterialPriceList, memo, true));
  // The list came in as Windows-1252 and goes out as UTF-8 without a mark, which the loader's
  // UTF-8 step reads again.
  EXPECT_EQ(test::TempRoot::ReadFile(material), "Pl\xC3\xA9nka=1\r\nVinyl=2\r\nBanner=3\r\n");
  EXPECT_TRUE(ui.Boxes.empty());

  // A list that cannot be replaced: told by name, the old one kept.
  fs::permissions(material, fs::perms::owner_read);
  // Emptied so that a save that went through against expectation would show as a lost list.
  memo.Lines().Clear();
  EXPECT_FALSE(SavePriceList(kMaterialPriceList, memo, true));
  EXPECT_EQ(BoxTexts(), Texts{"Cannot write " + material.string() + ": the file is read-only."});
  EXPECT_EQ(test::TempRoot::ReadFile(material), "Pl\xC3\xA9nka=1\r\nVinyl=2\r\nBanner=3\r\n");
  fs::permissions(material, fs::perms::owner_write, fs::perm_options::add);

  // A list that exists but cannot be read: told, and kept whatever the
  // memo holds (an empty memo says nothing more).
  ui.Boxes.clear();
  const fs::path service = Native(kServicePriceList);
  fs::create_directories(service);
  TMemo other(nullptr);
  EXPECT_FALSE(LoadPriceList(kServicePriceList, other));
  EXPECT_FALSE(SavePriceList(kServicePriceList, other, false));
  other.Lines().Add("Cut=1");
  EXPECT_FALSE(SavePriceList(kServicePriceList, other, false));
  // Three calls failed but only two spoke: the load, and the save that had a line to lose.
  EXPECT_EQ(BoxTexts(), (Texts{"Cannot read " + service.string() + ".",
                               "Cannot write " + service.string() + ": it could not be read."}));
  EXPECT_TRUE(fs::is_directory(service));
}

TEST_F(ClassicCostTest, TheRowEditorRepricesOneRow) {
  // The second row is 2 running metres high, so its cost is twice the unit price. "Odd" has no
  // readable price on purpose.
  TCost2014Fm& w = Window({Item("A", 1000, 1000), Item("B", 1000, 2000)}, "Film=2\nVinyl=40\nOdd=x", "Print=10");
  w.Show();
  ui.Printed.clear();
  // The header opens nothing; the second row opens with its material.
  Run("set ListBox1 #0\nkey ListBox1 Enter\n");
  EXPECT_FALSE(w.PricePanel->Visible());
  // Choosing Vinyl brings in its listed price of 40. The 35 typed after that stays when Odd is
  // chosen, because a line without a readable price leaves the price box alone.
  Run("set ListBox1 #2\nkey ListBox1 Enter\n"
      "print PriceMaterialName\nprint PriceMaterialPrice\n"
      "set PriceMaterialName Vinyl\nprint PriceMaterialPrice\n"
      "set PriceMaterialPrice 35\nset PriceMaterialName Odd\nprint PriceMaterialPrice\n");
  EXPECT_EQ(ui.Printed, (Texts{"PriceMaterialName: Film", "PriceMaterialPrice: 2.00", "PriceMaterialPrice: 40.00",
                               "PriceMaterialPrice: 35.00"}));
  // While the editor is open, the list and the page button are disabled, so the row being edited
  // cannot change under it.
  EXPECT_FALSE(w.ListBox1->Enabled());
  EXPECT_FALSE(w.SpeedButton1->Enabled());
  // Esc while it is shown takes its values, as "OK" does.
  Run("key PriceMaterialPrice Esc\n");
  EXPECT_TRUE(w.Visible());
  EXPECT_FALSE(w.PricePanel->Visible());
  EXPECT_TRUE(w.ListBox1->Enabled());
  EXPECT_TRUE(w.SpeedButton1->Enabled());
  EXPECT_EQ(Row(w, 2).at(3), "Odd");
  // 2 running metres at the typed 35 give 70.00, while the first row keeps its 2.00.
  EXPECT_EQ(Row(w, 2).at(4), "70.00");
  EXPECT_EQ(Row(w, 1).at(4), "2.00");
  // A name that is no longer listed: nothing chosen; OK keeps no name.
  w.D.Item[0].MaterialName = "Gone";
  Run("set ListBox1 #1\nkey ListBox1 Enter\nprint PriceMaterialName\nclick ButtonOKPrice\n");
  EXPECT_EQ(ui.Printed.back(), "PriceMaterialName:");
  EXPECT_EQ(Row(w, 1).at(3), "");
  // Esc with the editor hidden closes the window.
  Run("key ListBox1 Esc\n");
  EXPECT_FALSE(w.Visible());
}

TEST_F(ClassicCostTest, TheParametersPageSavesOnlyOnceItWasOpened) {
  const fs::path settings = MapPath(ClassicCostOptionsFile());
  const fs::path material = Native(kMaterialPriceList);
  TCost2014Fm& w = Window({Item("A", 100, 100)});
  w.Show();
  // The page was not opened, so closing the window must leave both files uncreated.
  Run("close\n");
  EXPECT_FALSE(fs::exists(settings));
  EXPECT_FALSE(fs::exists(material));

  // Noted before the page takes its own fixed size, to check that the way back restores the
  // height.
  const int listHeight = w.ClientHeight();
  w.Show();
  Run("click SpeedButton1\n");
  EXPECT_TRUE(w.PageControl1->Visible());
  EXPECT_FALSE(w.ListBox1->Visible());
  EXPECT_FALSE(w.ButtonAdd->Visible());
  EXPECT_EQ(w.ClientWidth(), 500);
  EXPECT_EQ(w.ClientHeight(), 350);
  EXPECT_EQ(w.Memo4->Lines().Lines(), Texts{"You have to restart function before parameters will take effect."});
  // The same button that opened the page leads back to the list. The changes made in between must
  // show at once in the width of the list, and in the files only after closing.
  Run("set ServiceType Perimeter\nset StartNewFunction 0\nset ShowColumn8 0\nclick SpeedButton1\n");
  EXPECT_TRUE(w.ListBox1->Visible());
  EXPECT_TRUE(w.ButtonAdd->Visible());
  EXPECT_EQ(w.ClientHeight(), listHeight);
  // Column 8 is off, which takes 80 from the 620 of the full list.
  EXPECT_EQ(w.ClientWidth(), 40 + 540 + 16);
  Run("close\n");
  // The fallback of -1 is no value the page stores for these keys, so a missing key cannot pass
  // for a saved one.
  const IniFile ini = IniFile::Load(ClassicCostOptionsFile());
  EXPECT_EQ(ini.ReadInteger("Form", "ServiceType", -1), 1);
  EXPECT_EQ(ini.ReadInteger("Form", "StartNewFunction", -1), 0);
  EXPECT_EQ(ini.ReadInteger("Form", "ShowColumn8", -1), 0);
  EXPECT_EQ(test::TempRoot::ReadFile(material), "Film=2\r\n");
  EXPECT_EQ(test::TempRoot::ReadFile(Native(kServicePriceList)), "Print=10\r\n");
}

TEST_F(ClassicCostTest, EditPricesSavesTheListsHoweverItClosesAndTheWindowReloadsThem) {
  test::TempRoot::WriteFile(Native(kMaterialPriceList), "Film=2\r\n");
  TCost2014Fm& w = Window({Item("A", 1000, 1000)}, "Film=2", "");
  w.Show();
  ui.Printed.clear();
  // Button1 opens the price dialog on top of the page. The prints show the list it read from the
  // file, and Esc closes it with both lists changed.
  Run("click SpeedButton1\nset PageControl1 Prices\nclick Button1\nprint Memo1\nprint MaterialPrices\n"
      "set MaterialPrices Vinyl=7\nset ServicePrices Cut=1\nkey MaterialPrices Esc\n");
  EXPECT_EQ(ui.Printed, (Texts{"Memo1: To specify material and service prices you have to enter its name, then symbol  "
                               "\"equal\" and then its price. For example:",
                               "Memo1: Oracal 641 = 63", "MaterialPrices: Film=2"}));
  EXPECT_EQ(test::TempRoot::ReadFile(Native(kMaterialPriceList)), "Vinyl=7\r\n");
  EXPECT_EQ(test::TempRoot::ReadFile(Native(kServicePriceList)), "Cut=1\r\n");
  // The window's own memos have to follow the files; otherwise its next save would put the old
  // lists back.
  EXPECT_EQ(w.MaterialPrices->Lines().Lines(), Texts{"Vinyl=7"});
  EXPECT_EQ(w.ServicePrices->Lines().Lines(), Texts{"Cut=1"});
  EXPECT_EQ(w.FormStyle(), TFormStyle::fsStayOnTop);
  // The rows keep their prices until one is edited.
  Run("click SpeedButton1\n");
  EXPECT_EQ(Row(w, 1).at(3), "Film");
}

// ---- The reader ------------------------------------------------------------------

constexpr const char* kShapes =
    R"(<rect x="10" y="10" width="40" height="20" fill="#ff0000" zelk:fill-name="Red" zelk:name="r1"/>
       <rect x="60" y="10" width="30" height="20" fill="#0000ff" zelk:fill-name="blue" zelk:name="b1"/>
       <rect x="100" y="10" width="20" height="10" fill="#000080" zelk:fill-name="Blue" zelk:name="b2"/>
       <rect x="10" y="40" width="50" height="20" fill="#ff0000" zelk:fill-name="Red" zelk:name="r2"/>
       <rect x="70" y="40" width="60" height="30" fill="none" stroke="#008000" zelk:stroke-name="Green" zelk:name="g"/>
       <g zelk:name="pair">
         <path d="M 140 10 L 150 10 L 150 20 L 140 20 Z M 142 12 L 148 12 L 148 18 L 142 18 Z" fill="#ffff00" zelk:fill-name="Yellow"/>
         <path d="M 160 10 L 190 10" fill="none" stroke="#000000"/>
       </g>)";

// Opens a small drawing whose colour names differ in case, repeat, or belong to an outline, and
// which holds a group with a curve with a hole and a line. The tests read rows from it and check
// that it is left unchanged.
class ClassicCostReaderTest : public test::StandinHostFixture {
 protected:
  ClassicCostReaderTest() { Open(test::Drawing(kShapes)); }

  // A step of the user's own, for the reading to leave on top.
  void UserStep() {
    HostBeginCommandGroup(doc, "User's move");
    HostMoveShape(Named("r2"), 1, 0);
    HostEndCommandGroup(doc);
  }
  Texts Selected() const {
    Texts names;
    for (const StandinShapePtr& s : doc->Selection()) names.push_back(s->Name());
    return names;
  }
  // What reading must not change: the drawing, the selection in its
  // order, the user's last undo step, the unit, no group left open.
  void ExpectUntouched(const std::string& svg, const Texts& selection) {
    EXPECT_EQ(Svg(), svg);
    EXPECT_EQ(Selected(), selection);
    ASSERT_EQ(doc->UndoSteps(), 1);
    EXPECT_EQ(doc->UndoStepName(0), "User's move");
    EXPECT_EQ(doc->CommandGroupDepth(), 0);
    EXPECT_EQ(HostGetDocumentUnit(doc), HostUnit::Inch);
    EXPECT_EQ(HostGetOptimization(HostApp), 0);
  }
};

TEST_F(ClassicCostReaderTest, RowsGoByColourNameAndTheDrawingIsLeftAsItWas) {
  UserStep();
  // The order is mixed on purpose: r2 before r1 shows how equal names are ordered, and the
  // restored selection has to come back in just this order and not in that of the drawing.
  Select({"r2", "b1", "g", "b2", "r1"});
  const std::string svg = Svg();
  TCostData data;
  CollectCostItems(false, data);
  ExpectUntouched(svg, {"r2", "b1", "g", "b2", "r1"});
  EXPECT_TRUE(ui.Boxes.empty());

  EXPECT_EQ(data.FileName, HostDocumentFileName(doc));
  ASSERT_EQ(data.Count, 5);
  // Names sort by their character codes, capitals before small letters, so "Blue" and "blue" are
  // two rows with "Green" and "Red" between them. Colours have red in the lowest byte: #000080
  // becomes 0x800000.
  const struct {
    const char* name;
    double w, h;
    int32_t color;
  } expected[] = {
      {"Blue", 20, 10, 0x800000}, {"Green", 60, 30, 0x008000},  // no fill: the outline's
      {"Red", 50, 20, 0x0000FF},                                // equal names in selection order
      {"Red", 40, 20, 0x0000FF},  {"blue", 30, 20, 0xFF0000},
  };
  for (size_t k = 0; k < 5; ++k) {
    const TCostItemData& item = data.Item[k];
    EXPECT_EQ(item.Name, expected[k].name) << k;
    EXPECT_NEAR(item.Width, expected[k].w, 1e-9) << k;
    EXPECT_NEAR(item.Height, expected[k].h, 1e-9) << k;
    EXPECT_NEAR(item.Area, expected[k].w * expected[k].h, 1e-6) << k;
    EXPECT_EQ(item.Color, expected[k].color) << k;
    // Without length mode nothing is measured, and both the length and the subpath count stay 0.
    EXPECT_EQ(item.Length, 0) << k;
    EXPECT_EQ(item.SbpCount, 0) << k;
  }
}

TEST_F(ClassicCostReaderTest, LengthModeMeasuresTheCurvesInsideAndTakesTheConversionBack) {
  UserStep();
  Select({"pair", "r1"});
  const std::string svg = Svg();
  TCostData data;
  CollectCostItems(true, data);
  // The rectangle was turned into curves to be measured, so an unchanged drawing here means that
  // the conversion was undone, and the user's own step was not.
  ExpectUntouched(svg, {"pair", "r1"});
  // The rectangle was converted for the measuring: told once.
  EXPECT_EQ(BoxTexts(), Texts{"Selection was converted to curves!"});
  ASSERT_EQ(data.Count, 2);
  const TCostItemData& rect = data.Item[0];  // "Red" sorts before "Yellow"
  const TCostItemData& pair = data.Item[1];
  EXPECT_EQ(rect.Name, "Red");
  EXPECT_EQ(rect.SbpCount, 1);
  // Twice 40 + 20 gives 120. LengthD is the length divided by the number of subpaths, here only
  // one.
  EXPECT_NEAR(rect.Length, 120, 1e-9);
  EXPECT_NEAR(rect.LengthD, 120, 1e-9);
  // Both members of the group: the square with its hole and the line.
  EXPECT_EQ(pair.Name, "Yellow");
  EXPECT_EQ(pair.SbpCount, 3);
  EXPECT_NEAR(pair.Length, 40 + 24 + 30, 1e-9);
  EXPECT_NEAR(pair.LengthD, (40 + 24 + 30) / 3.0, 1e-9);
  EXPECT_NEAR(pair.Width, 50, 1e-9);
}

// A host whose undo leaves nothing selected.
class UndoClearsSelectionHost : public test::ForwardingHost {
 public:
  // The document wrapper is made once and kept, so that each call of ActiveDocument returns the
  // same object.
  explicit UndoClearsSelectionHost(HostApplicationRef inner)
      : ForwardingHost(inner), doc_(std::make_shared<Document>(inner->ActiveDocument())) {}
  HostDocumentRef ActiveDocument() override { return doc_; }

 private:
  class Document : public test::ForwardingDocument {
   public:
    using ForwardingDocument::ForwardingDocument;
    // The undo itself is done as usual and only the selection is lost, so the reader has to select
    // the shapes again on its own.
    void Undo(int count) override {
      inner_->Undo(count);
      inner_->ClearSelection();
    }
  };
  HostDocumentRef doc_;
};

TEST_F(ClassicCostReaderTest, TheUsersSelectionComesBackWhateverTheUndoLeaves) {
  UserStep();
  Select({"r1", "pair", "b1"});
  const std::string svg = Svg();
  // The old connection is dropped before the new factory is registered, and Connect then goes
  // through the wrapper. The fixture's own doc is the inner document, so the checks at the end see
  // the real state.
  FinalizeHostConnection();
  RegisterHostApplicationFactory([this] { return std::make_shared<UndoClearsSelectionHost>(app); });
  Connect();
  TCostData data;
  CollectCostItems(true, data);
  EXPECT_EQ(data.Count, 3);
  ExpectUntouched(svg, {"r1", "pair", "b1"});
}

// A fill of a kind the rows are not named by.
class FountainFill : public IHostFill {
 public:
  void SetUniform(const HostColorRef&) override { throw HostError("read only"); }
  void SetNone() override { throw HostError("read only"); }
  int Type() override { return 2; }
  HostColorRef Color() override { throw HostError("A fountain fill has no single colour."); }
  HostFillRef Copy() override { return std::make_shared<FountainFill>(); }
};

// A selected shape that answers as the stand-in's shape, but for its fill
// (a fountain fill, or one that cannot be read) or its box.
class OddShape : public test::FailingShape {
 public:
  enum Odd { Fountain, FillFails, BoxFails };
  OddShape(HostShapeRef inner, Odd odd) : inner_(std::move(inner)), odd_(odd) {}
  int Type() override { return inner_->Type(); }
  HostShapesRef Shapes() override { return inner_->Shapes(); }
  HostBox Box() override {
    if (odd_ == BoxFails) throw HostError("The box cannot be read.");
    return inner_->Box();
  }
  void AddToSelection() override { inner_->AddToSelection(); }
  HostFillRef Fill() override {
    if (odd_ == Fountain) return std::make_shared<FountainFill>();
    if (odd_ == FillFails) throw HostError("The fill cannot be read.");
    return inner_->Fill();
  }
  HostOutlineRef Outline() override { return inner_->Outline(); }

 private:
  HostShapeRef inner_;
  Odd odd_;
};

// The selection with its first shapes answering oddly.
class OddSelectionHost : public test::ForwardingHost {
 public:
  OddSelectionHost(HostApplicationRef inner, std::vector<OddShape::Odd> odd)
      : ForwardingHost(std::move(inner)), odd_(std::move(odd)) {}
  HostShapeRef SelectionShape() override {
    class Shapes : public IHostShapes {
     public:
      Shapes(HostShapesRef inner, const std::vector<OddShape::Odd>& odd) : inner_(std::move(inner)), odd_(odd) {}
      int Count() override { return inner_->Count(); }
      HostShapeRef Item(int i) override {
        // Items count from 1 and the vector from 0, so shape 1 takes entry 0.
        if (i <= static_cast<int>(odd_.size())) return std::make_shared<OddShape>(inner_->Item(i), odd_[i - 1]);
        return inner_->Item(i);
      }
      HostShapeRangeRef FindAll(const std::string& n, int t, bool r) override { return inner_->FindAll(n, t, r); }

     private:
      HostShapesRef inner_;
      std::vector<OddShape::Odd> odd_;
    };
    class Selection : public test::FailingShape {
     public:
      explicit Selection(HostShapesRef shapes) : shapes_(std::move(shapes)) {}
      HostShapesRef Shapes() override { return shapes_; }

     private:
      HostShapesRef shapes_;
    };
    // Wrapped anew on each call, so it follows the selection of the moment, also after the reader
    // has changed it.
    return std::make_shared<Selection>(std::make_shared<Shapes>(inner_->SelectionShape()->Shapes(), odd_));
  }

 private:
  std::vector<OddShape::Odd> odd_;
};

TEST_F(ClassicCostReaderTest, AColourThatCannotBeReadTouchesOnlyItsRowAnotherFailureReadsNothing) {
  UserStep();
  Select({"r1", "b1", "g"});
  const std::string svg = Svg();
  // Swaps the host for one whose first shapes answer as listed. The factory stays registered after
  // this returns, so it holds the list by copy.
  auto useHost = [this](std::vector<OddShape::Odd> odd) {
    FinalizeHostConnection();
    RegisterHostApplicationFactory([this, odd] { return std::make_shared<OddSelectionHost>(app, odd); });
    Connect();
  };

  useHost({OddShape::Fountain, OddShape::FillFails});
  TCostData data;
  CollectCostItems(false, data);
  ASSERT_EQ(data.Count, 3);
  // A colour that cannot be read gives the name "---" and white, and the row keeps its size. The
  // dashes sort before letters, which puts these two rows ahead of "Green".
  EXPECT_EQ(data.Item[0].Name, "---");
  EXPECT_EQ(data.Item[1].Name, "---");
  EXPECT_EQ(data.Item[2].Name, "Green");
  EXPECT_EQ(data.Item[0].Color, 0xFFFFFF);
  EXPECT_EQ(data.Item[1].Color, 0xFFFFFF);
  EXPECT_NEAR(data.Item[0].Width, 40, 1e-9);
  EXPECT_NEAR(data.Item[1].Width, 30, 1e-9);
  ExpectUntouched(svg, {"r1", "b1", "g"});

  useHost({OddShape::Fountain, OddShape::BoxFails});
  // The same data object still holds the three rows of the first reading, so the empty result
  // shows that a failure clears it and leaves no old rows.
  CollectCostItems(true, data);
  EXPECT_EQ(data.Count, 0);
  EXPECT_TRUE(data.Item.empty());
  // The conversion before the failure is taken back too, and the failure
  // is told (no list would read as nothing selected).
  ExpectUntouched(svg, {"r1", "b1", "g"});
  EXPECT_EQ(BoxTexts(), (Texts{"Selection was converted to curves!", "Unable to proceed.\nThe box cannot be read."}));
  // The failure is also kept for the tool, as the bare message without the words put before it in
  // the box.
  EXPECT_EQ(TakeToolFailure(), "The box cannot be read.");
}

// ---- The tool ------------------------------------------------------------------

class ClassicCostToolTest : public ClassicCostReaderTest {
 protected:
  // 0 asks for the classic list; with 1 the tool opens the catalogue calculator instead. Set in
  // the constructor, so it holds before a test starts the tool.
  ClassicCostToolTest() { IniWriteInteger(ClassicCostOptionsFile(), "Form", "StartNewFunction", 0); }
  ~ClassicCostToolTest() override { FinalizeMainForm(); }
  // Finds the visible window of the given type among those the tool keeps, or null when there is
  // none. With more than one, the last in the list wins.
  template <class T>
  static T* Shown() {
    T* last = nullptr;
    for (TForm* f : KeptToolWindows())
      if (auto* w = As<T>(f); w && w->Visible()) last = w;
    return last;
  }
};

TEST_F(ClassicCostToolTest, ANewWindowTakesItsSettingsAndPriceListsAndAddExtendsIt) {
  // Written before the tool runs, since a new window takes its settings and price lists from the
  // files when it is made. ServiceType 1 is perimeter.
  UpdateIni(ClassicCostOptionsFile(), [](IniFile& ini) {
    ini.WriteInteger("Form", "ServiceType", 1);
    ini.WriteInteger("Form", "ShowColumn3", 0);
  });
  test::TempRoot::WriteFile(Native(kMaterialPriceList), "Oracal 641 = 63\r\nBanner=20\r\n");
  test::TempRoot::WriteFile(Native(kServicePriceList), "Cut=2\r\n");
  Select({"r2", "r1"});
  RunCostCalculator(false, nullptr);
  TCost2014Fm* w = Shown<TCost2014Fm>();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->FormStyle(), TFormStyle::fsStayOnTop);
  EXPECT_EQ(Shown<TCost2019Fm>(), nullptr);
  EXPECT_EQ(BoxTexts(), Texts{"Selection was converted to curves!"});
  // Perimeter from the start: the lengths were measured. The material
  // column is not shown.
  EXPECT_EQ(Row(*w, 0), (Texts{"№", "Material", "M.Size", "M.Cost", "S.Size", "S.Name", "S.Cost", "Total"}));
  // r2 is 50 x 20 mm: 0.02 running metres at 63 give 1.26, and a perimeter of 140 mm = 0.14 m at 2
  // gives 0.28, together 1.54.
  EXPECT_EQ(Row(*w, 1), (Texts{"1", "Red", "0.02", "1.26", "0.14", "Cut", "0.28", "1.54"}));
  EXPECT_EQ(w->D.Item[0].MaterialName, "Oracal 641 ");
  EXPECT_NEAR(w->D.Item[1].Width, 40, 1e-9);

  // "Add": appended after, with the first material and service.
  Run("set ListBox1 #1\nkey ListBox1 Enter\nset PriceMaterialName Banner\nclick ButtonOKPrice\n");
  Select({"g"});
  Run("click ButtonAdd\n");
  EXPECT_EQ(Shown<TCost2014Fm>(), w);
  ASSERT_EQ(w->D.Count, 3);
  // Header, three items, the empty row and the common row.
  EXPECT_EQ(w->ListBox1->Items().Count(), 6);
  EXPECT_EQ(Row(*w, 3).at(1), "Green");
  EXPECT_EQ(w->D.Item[2].MaterialName, "Oracal 641 ");
  EXPECT_EQ(w->D.Item[0].MaterialName, "Banner");  // the rows keep their prices

  // Nothing selected: "Add" adds nothing.
  ui.Boxes.clear();
  HostClearSelection(doc);
  Run("click ButtonAdd\n");
  EXPECT_EQ(BoxTexts(), Texts{"Select shapes."});
  EXPECT_EQ(w->D.Count, 3);

  // Asked for the catalogue calculator meanwhile: "Add" opens that.
  IniWriteInteger(ClassicCostOptionsFile(), "Form", "StartNewFunction", 1);
  Select({"b1"});
  Run("click ButtonAdd\n");
  EXPECT_EQ(w->D.Count, 3);
  EXPECT_NE(Shown<TCost2019Fm>(), nullptr);
}

TEST_F(ClassicCostToolTest, LengthsAreMeasuredOnlyWhenTheListStartsInPerimeterMode) {
  Select({"r1"});
  RunCostCalculator(false, nullptr);
  TCost2014Fm* w = Shown<TCost2014Fm>();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(ui.Boxes.empty());  // nothing converted
  // 40 x 20 mm are 800 square millimetres, which is 0.0008 square metres.
  EXPECT_NEAR(w->ServiceQuantity(0), 0.0008, 1e-15);
  // Switching to perimeter later does not measure the shapes again, so the quantity is 0 until a
  // list is started in that mode.
  Run("click SpeedButton1\nset ServiceType Perimeter\nclick SpeedButton1\n");
  EXPECT_EQ(w->ServiceQuantity(0), 0);
  EXPECT_EQ(w->D.Item[0].Length, 0);
}

TEST_F(ClassicCostToolTest, NothingReadOpensNoWindowAndALongListFitsTheScreen) {
  HostClearSelection(doc);
  RunCostCalculator(false, nullptr);
  EXPECT_EQ(BoxTexts(), Texts{"Select shapes."});
  EXPECT_EQ(Shown<TCost2014Fm>(), nullptr);

  // A low screen, so that the wanted height of 8 rows, 144 + 45 = 189, does not fit.
  ui.Height = 200;
  Select({"r1", "r2", "b1", "b2", "g"});
  RunCostCalculator(false, nullptr);
  TCost2014Fm* w = Shown<TCost2014Fm>();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->DClientHeight, 8 * 18 + 6 + 35 + 4);
  // The wanted height is kept in DClientHeight, but the window is held to the screen height less
  // 80, which is 120, and the list inside gives up its share with it.
  EXPECT_EQ(w->ClientHeight(), 200 - 80);
  EXPECT_GE(w->Top(), 0);
  EXPECT_EQ(w->ListBox1->Height(), 120 - 41);
}

}  // namespace
}  // namespace zelk
