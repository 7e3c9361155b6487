// The cost catalogue: its files, the import of the classic price lists,
// the default entries, and the options dialog that edits it.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/IniFile.h"
#include "platform/base/NumberFormat.h"
#include "platform/base/ZelkPaths.h"
#include "plugin/core/ZelkNumericEditSpin.h"
#include "plugin/measure/Cost2019Classes.h"
#include "plugin/measure/Cost2019OptionsForm.h"
#include "support/PresenterFixture.h"

namespace zelk {
namespace {

namespace fs = std::filesystem;

// Fixture for the catalogue tests: a test plants file texts below the temporary root with Write,
// loads them through TCatalog or drives the dialog with a script, and then compares the catalogue
// or the file texts with what it expects.
class CatalogTest : public test::PresenterFixture {
 protected:
  fs::path Catalog(const std::string& file) const { return root / ("Zelk6/ini/TCost2019Fm/" + file); }
  fs::path Classic(const std::string& file) const { return root / ("Zelk6/ini/TCost2014Fm/" + file); }
  static void Write(const fs::path& p, const std::string& text) { test::TempRoot::WriteFile(p, text); }
  static std::string Read(const fs::path& p) { return test::TempRoot::ReadFile(p); }
  // Builds a new catalogue on each call, so its content comes from the files alone. A Load after a
  // save or after the dialog therefore checks what reached the disk, not what an older object
  // still holds.
  static TCatalog Load() {
    TCatalog c;
    c.LoadFromFile(kCostCatalogFolder);
    return c;
  }
  // Runs the options dialog on a script and returns the lines its print commands gave. The script
  // has to be loaded before the dialog is shown and has to end by closing it; clearing Printed
  // first keeps lines of an earlier run out of the comparison.
  std::vector<std::string> Print(const std::string& script) {
    ui.Printed.clear();
    ui.LoadScript(script);
    ShowCatalogOptions();
    return ui.Printed;
  }
};

TEST_F(CatalogTest, AFirstStartGivesTheDefaultsOrTheClassicPriceLists) {
  // Nothing at all: one default entry each.
  TCatalog c = Load();
  // The count is asserted first because GetMaterial answers for an empty list too, with an empty
  // record, so reading entry 0 would not prove that there is one.
  ASSERT_EQ(c.MaterialCount(), 1);
  ASSERT_EQ(c.ServiceCount(), 1);
  EXPECT_EQ(c.GetMaterial(0), DefaultMaterial());
  EXPECT_EQ(c.GetMaterial(0).mName, "default");
  EXPECT_EQ(c.GetMaterial(0).mPrice, 1.0);
  EXPECT_EQ(c.GetMaterial(0).mColor, -1);
  EXPECT_EQ(c.GetService(0).sTimeCost, 1.0);

  // The classic lists, line by line: the name before the first "=", the
  // price of the first line with that name (0 when it is no number),
  // colour 0; an imported service has no time price.
  Write(Classic("material.ini"), "Oracal 641 = 63\r\nVinyl=abc\r\noracal 641 =99\r\n");
  Write(Classic("service.ini"), "Cut=2.5\n");
  // The first load wrote no file; had it done so, this one would find a catalogue and leave the
  // classic lists alone.
  c = Load();
  ASSERT_EQ(c.MaterialCount(), 3);
  // The third line says 99 but gets 63: prices are looked up by name without regard to case, and
  // "oracal 641 " finds the first line. The space before the "=" stays part of the name.
  const std::vector<std::pair<std::string, double>> expected{{"Oracal 641 ", 63}, {"Vinyl", 0}, {"oracal 641 ", 63}};
  for (int32_t i = 0; i < 3; ++i) {
    const TMaterial m = c.GetMaterial(i);
    EXPECT_EQ(m.mName, expected[static_cast<size_t>(i)].first);
    EXPECT_EQ(m.mPrice, expected[static_cast<size_t>(i)].second) << i;
    EXPECT_EQ(m.mIndex, i);
    EXPECT_EQ(m.mColor, 0);
  }
  ASSERT_EQ(c.ServiceCount(), 1);
  EXPECT_EQ(c.GetService(0).sName, "Cut");
  EXPECT_EQ(c.GetService(0).sPrice, 2.5);
  EXPECT_EQ(c.GetService(0).sColor, 0);
  EXPECT_EQ(c.GetService(0).sTimeCost, 0);
  // Imported lists reach the catalogue files only when it is saved.
  EXPECT_FALSE(fs::exists(Catalog("materials.ini")));
  c.SaveToFile(kCostCatalogFolder);
  EXPECT_EQ(IniFile::Load(Catalog("materials.ini").string()).Sections(), (std::vector<std::string>{"0", "1", "2"}));

  // Once the catalogue file exists, even empty, nothing is imported again.
  Write(Catalog("materials.ini"), "");
  // The classic lists are still in place here, so "default" instead of "Oracal 641 " shows that
  // the empty file alone stops the import.
  EXPECT_EQ(Load().GetMaterial(0).mName, "default");
  EXPECT_EQ(Load().MaterialCount(), 1);
}

TEST_F(CatalogTest, SectionsAreReadInFileOrderAndEachKeyFallsBackToItsDefault) {
  // The sections stand in the order 7, b, a, so neither sorting by name nor looking for "0", "1",
  // "2" would give the expected rows. "abc" and "x" are no numbers and must read like missing
  // keys.
  Write(Catalog("materials.ini"),
        "[7]\nmPrice=2.5\n"
        "[b]\nmIndex=40\nmName=Film\nmPrice=abc\nmColor=255\nmTakeColorFrom=1\nmCalculateAs=1\n"
        "mMarkIfBiggerW=1000\nmMinimumSizeH=200\nmAddToEachDimW=10\nmAddToEachDimH=x\n"
        "[a]\nmName=Vinyl\n");
  Write(Catalog("services.ini"), "[0]\nsName=Cut\nsTakeTime=1\nsEachPathCost=0.5\n[1]\nsTimeCost=30\nsCalculateAs=2\n");
  const TCatalog c = Load();
  ASSERT_EQ(c.MaterialCount(), 3);
  // A lone section "7" is material 0, named by its position.
  EXPECT_EQ(c.GetMaterial(0).mName, "0");
  EXPECT_EQ(c.GetMaterial(0).mIndex, 0);
  EXPECT_EQ(c.GetMaterial(0).mPrice, 2.5);
  EXPECT_EQ(c.GetMaterial(0).mColor, -1);
  // Built from a new TMaterial, so a field not set here, the price among them, has to come back
  // with the record's own default.
  TMaterial film;
  film.mIndex = 1;  // the stored index is not read
  film.mName = "Film";
  film.mColor = 255;
  film.mTakeColorFrom = 1;
  film.mCalculateAs = 1;
  film.mMarkIfBigger = {1000, 0};
  film.mMinimumSize = {0, 200};
  film.mAddToEachDim = {10, 0};
  EXPECT_EQ(c.GetMaterial(1), film);
  EXPECT_EQ(c.GetMaterial(2).mName, "Vinyl");
  ASSERT_EQ(c.ServiceCount(), 2);
  EXPECT_TRUE(c.GetService(0).sTakeTime);
  EXPECT_EQ(c.GetService(0).sTimeCost, 1.0);  // without the key
  EXPECT_EQ(c.GetService(0).sEachPathCost, 0.5);
  EXPECT_EQ(c.GetService(1).sName, "1");
  EXPECT_EQ(c.GetService(1).sTimeCost, 30);
  // A colour missing from the file reads as -1, while a TService made in code holds 0, as the text
  // saved in the next test shows. The two defaults must not be mixed up.
  EXPECT_EQ(c.GetService(1).sColor, -1);
  // Values that cannot be parsed do not make a file unreadable; that list is for files that could
  // not be read at all.
  EXPECT_TRUE(c.UnreadableFiles().empty());
}

TEST_F(CatalogTest, FilesHoldTheKeysInOrderWithTheLocaleNumberFormat) {
  // The separator is a setting of the whole program, so the test puts the point back at its end
  // for those that run after it.
  SetDecimalSeparator(',');
  TCatalog c;
  TMaterial m;
  m.mIndex = 5;  // kept as set: written, never read
  m.mName = "Vinyl";
  m.mPrice = 12.5;
  m.mColor = 255;
  m.mCalculateAs = 1;
  m.mAddToEachDim = {10, 0.5};
  c.AddMaterial(m);
  TService s;
  s.sName = "Cut";
  s.sTakeTime = true;
  s.sTimeCost = 30;
  c.AddService(s);
  c.SaveToFile(kCostCatalogFolder);
  // The texts are compared whole, so the order of the keys, the CRLF line ends and the short
  // number form (12,5 and 10, without padding zeros) all belong to the format. The index is 0 and
  // not 5 because AddMaterial replaces it with the position.
  EXPECT_EQ(Read(Catalog("materials.ini")),
            "[0]\r\nmIndex=0\r\nmName=Vinyl\r\nmPrice=12,5\r\nmColor=255\r\nmTakeColorFrom=0\r\nmCalculateAs=1\r\n"
            "mMarkIfBiggerW=0\r\nmMarkIfBiggerH=0\r\nmMinimumSizeW=0\r\nmMinimumSizeH=0\r\nmAddToEachDimW=10\r\n"
            "mAddToEachDimH=0,5\r\n");
  EXPECT_EQ(Read(Catalog("services.ini")),
            "[0]\r\nsIndex=0\r\nsName=Cut\r\nsPrice=0\r\nsColor=0\r\nsTakeColorFrom=0\r\nsCalculateAs="
            "0\r\nsAddToEachDimW=0\r\n"
            "sAddToEachDimH=0\r\nsTakeTime=1\r\nsTimeCost=30\r\nsEachPathCost=0\r\n");
  // Loaded while the comma is still set, so that "12,5" is read by the same rule it was written
  // by.
  const TCatalog back = Load();
  EXPECT_EQ(back.GetMaterial(0).mPrice, 12.5);
  EXPECT_EQ(back.GetMaterial(0).mAddToEachDim, (TSizeSimple{10, 0.5}));
  EXPECT_TRUE(back.GetService(0).sTakeTime);
  SetDecimalSeparator('.');
}

TEST_F(CatalogTest, EntryZeroIsTheDefaultAndStays) {
  TCatalog c;
  EXPECT_EQ(c.GetMaterial(0), TMaterial{});  // an empty list gives an empty record
  EXPECT_EQ(c.GetService(3), TService{});
  for (const char* name : {"default", "Vinyl", "Film"}) {
    TMaterial m;
    m.mName = name;
    m.mIndex = 77;
    c.AddMaterial(m);
  }
  EXPECT_EQ(c.GetMaterial(2).mIndex, 2);  // set on adding
  // With three entries, -1 and 3 both lie outside the list and are answered with entry 0, so a
  // stale row number still gives a usable record.
  EXPECT_EQ(c.GetMaterial(-1).mName, "default");
  EXPECT_EQ(c.GetMaterial(3).mName, "default");
  // Removing entry 0, removing past the end and setting past the end are all ignored without an
  // error, which leaves the count at 3.
  c.RemoveMaterial(0);
  c.RemoveMaterial(3);
  c.SetMaterial(3, TMaterial{});
  EXPECT_EQ(c.MaterialCount(), 3);
  // Vinyl goes and Film moves from position 2 to 1, but its mIndex stays 2. After a removal an
  // entry has to be addressed by its position, not by its mIndex.
  c.RemoveMaterial(1);
  ASSERT_EQ(c.MaterialCount(), 2);
  EXPECT_EQ(c.GetMaterial(1).mName, "Film");
  EXPECT_EQ(c.GetMaterial(1).mIndex, 2);  // not renumbered
}

TEST_F(CatalogTest, AFailedSaveKeepsTheFilesAndAnUnreadableOneIsNeverReplaced) {
  // Short texts with plain line feeds, unlike what a save writes, so that a file that was
  // rewritten would differ even with the same entries in it.
  Write(Catalog("materials.ini"), "[0]\nmName=Vinyl\n");
  Write(Catalog("services.ini"), "[0]\nsName=Cut\n");
  TCatalog c = Load();
  c.AddMaterial(TMaterial{});
  fs::permissions(Catalog("materials.ini"), fs::perms::owner_read | fs::perms::group_read);
  try {
    c.SaveToFile(kCostCatalogFolder);
    ADD_FAILURE() << "saved over a read-only file";
  } catch (const std::runtime_error& e) {
    // The rfind from position 0 tests how the message starts; the reason after the colon is left
    // open.
    EXPECT_EQ(std::string(e.what()).rfind("Cannot write " + Catalog("materials.ini").string() + ": ", 0), 0u)
        << e.what();
  }
  EXPECT_EQ(Read(Catalog("materials.ini")), "[0]\nmName=Vinyl\n");
  // The services could have been written, yet they are unchanged too: when one file fails, the
  // pair stays as it was.
  EXPECT_EQ(Read(Catalog("services.ini")), "[0]\nsName=Cut\n");
  fs::permissions(Catalog("materials.ini"), fs::perms::owner_write, fs::perm_options::add);

  // Something that cannot be read as the file loads as missing, is told,
  // and is not written over.
  fs::remove(Catalog("materials.ini"));
  // A folder under the file's name exists but cannot be read as a file.
  fs::create_directories(Catalog("materials.ini"));
  c = Load();
  EXPECT_EQ(c.UnreadableFiles(), std::vector<std::string>{Catalog("materials.ini").string()});
  EXPECT_EQ(c.GetMaterial(0).mName, "default");
  EXPECT_EQ(c.GetService(0).sName, "Cut");
  EXPECT_THROW(c.SaveToFile(kCostCatalogFolder), std::runtime_error);
  EXPECT_TRUE(fs::is_directory(Catalog("materials.ini")));
}

TEST_F(CatalogTest, TheDialogEditsTheCatalogueAndSavesItHoweverItCloses) {
  // Remove1 with row 0 selected must do nothing, and the size is typed before the switch to
  // inches. The last key closes the dialog by Esc, which saves like any other way out.
  const std::vector<std::string> printed = Print(
      "print mList\nprint sList\nprint Memo4\n"
      "set PageControl1 Material\nclick Add1\nset mList #1\nset mName Vinyl\nset mPrice 20\n"
      "set mCalculateAs Square meters/inches\nset mMinimumSizeH 0.2\nprint mList\n"
      "set mList #0\nclick Remove1\n"
      "set PageControl1 Service\nclick Add1\nset sList #1\nset sCalculateAs Area\nprint sList\n"
      "set ShowColumn3 0\nset StartNewFunction 0\nset ecUnits inch\n"
      "key mName Esc\n");
  // A print gives one line for each row or memo line, blank ones included, hence five lines for
  // Memo4. The new service shows as "2" with price 0.
  EXPECT_EQ(printed,
            (std::vector<std::string>{"mList: default | 1", "sList: default | 1",
                                      "Memo4: You have to restart function before parameters will take effect.",
                                      "Memo4: Outline and Fill colors will be converted to RGB mode.",
                                      "Memo4: Time, area and perimeter calculation will take additional time.",
                                      "Memo4:", "Memo4:", "mList: default | 1", "mList: Vinyl | 20",
                                      "sList: default | 1", "sList: 2 | 0"}));
  const IniFile materials = IniFile::Load(Catalog("materials.ini").string());
  EXPECT_EQ(materials.Sections(), (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(materials.ReadString("1", "mName", ""), "Vinyl");
  EXPECT_EQ(materials.ReadFloat("1", "mPrice", 0), 20);
  EXPECT_EQ(materials.ReadInteger("1", "mCalculateAs", 0), 1);
  // 0.2 was typed in metres and is stored in millimetres, 0.2 x 1000 = 200; the later switch to
  // inches does not touch it.
  EXPECT_EQ(materials.ReadFloat("1", "mMinimumSizeH", 0), 200);
  EXPECT_EQ(materials.ReadInteger("1", "mColor", -1), 0);
  const IniFile services = IniFile::Load(Catalog("services.ini").string());
  EXPECT_EQ(services.ReadInteger("1", "sCalculateAs", 0), 1);
  EXPECT_EQ(services.ReadFloat("1", "sTimeCost", 0), 1.0);  // a new service's
  const IniFile options = IniFile::Load(CostCatalogOptionsFile());
  // The fallbacks here and below differ from the expected values, so a key that was never written
  // cannot pass.
  EXPECT_EQ(options.ReadInteger("Column", "ShowColumn3", 1), 0);
  EXPECT_EQ(options.ReadInteger("Column", "ShowColumn1", 0), 1);
  EXPECT_EQ(options.ReadInteger("main", "ecUnits", 0), 1);
  EXPECT_EQ(options.ReadInteger("main", "SortByName", 0), 1);
  EXPECT_EQ(IniFile::Load(ClassicCostOptionsFile()).ReadInteger("Form", "StartNewFunction", 1), 0);
  EXPECT_TRUE(ui.UnusedActions().empty());
}

TEST_F(CatalogTest, UnitsColoursAndRemovalKeepTheStoredValues) {
  // 25.4 mm is shown as 1.00 inch. The colour 0 128 0 is stored as 128 x 256 = 32768, with red in
  // the lowest byte, and a cancelled colour dialog leaves the 255.
  Write(Catalog("materials.ini"),
        "[0]\nmName=default\nmColor=255\nmMinimumSizeW=25.4\n[1]\nmName=Vinyl\nmPrice=3\n[2]\nmName=Film\nmPrice=7\n");
  const std::vector<std::string> printed = Print(
      "set PageControl1 Material\nset ecUnits inch\nprint mMinimumSizeW\n"
      "click mColorImage\ncolor-cancel\nprint mColor\nclick mColorImage\ncolor 0 128 0\nprint mColor\n"
      // Row 1 goes; the row selected now shows Film, and an edit changes Film only.
      "set mList #1\nclick Remove1\nprint mList\nprint mName\nset mPrice 9\nclose\n");
  EXPECT_EQ(printed, (std::vector<std::string>{"mMinimumSizeW: 1.00", "mColor: 255", "mColor: 32768",
                                               "mList: default | 0", "mList: Film | 7", "mName: Film"}));
  const TCatalog c = Load();
  ASSERT_EQ(c.MaterialCount(), 2);
  // Compared exactly: showing the size in inches must not send a rounded value back into the
  // catalogue.
  EXPECT_EQ(c.GetMaterial(0).mMinimumSize.W, 25.4);
  EXPECT_EQ(c.GetMaterial(0).mColor, 32768);
  EXPECT_EQ(c.GetMaterial(1).mName, "Film");
  EXPECT_EQ(c.GetMaterial(1).mPrice, 9);
}

TEST_F(CatalogTest, TheBoxAllowanceIsOnlyOfferedForBoundboxServices) {
  // The form keeps a pointer to this catalogue, so it is declared first and outlives the form.
  TCatalog c = Load();
  TCost2019OptionsFm form;
  form.OptionsCatalog = &c;
  // The dialog is not run here, so the test sets the row count and the selection itself before it
  // uses the controls.
  form.sList->SetItemsCount(c.ServiceCount());
  form.sList->SetItemIndex(0);
  EXPECT_TRUE(form.sAddToEachDimW->Enabled());
  // Boundbox comes last to show that the boxes are enabled again, and so that the service ends
  // with the stored kind 0.
  for (const auto& [kind, enabled] : {std::pair{"Area", false}, {"Perimeter", false}, {"Boundbox", true}}) {
    ASSERT_TRUE(form.sCalculateAs->UserSetValue(kind));
    EXPECT_EQ(form.sAddToEachDimW->Enabled(), enabled) << kind;
    EXPECT_EQ(form.sAddToEachDimH->Enabled(), enabled) << kind;
  }
  EXPECT_EQ(c.GetService(0).sCalculateAs, 0);
}

TEST_F(CatalogTest, AnUnreadableCatalogueIsToldAndTheDialogDoesNotOpen) {
  fs::create_directories(Catalog("services.ini"));
  ShowCatalogOptions();
  EXPECT_EQ(BoxTexts(),
            std::vector<std::string>{"Unable to proceed.\nCannot read " + Catalog("services.ini").string() + "."});
  // The missing materials file was not created either: the dialog gives up before anything is
  // saved.
  EXPECT_FALSE(fs::exists(Catalog("materials.ini")));
  EXPECT_FALSE(fs::exists(MapPath(CostCatalogOptionsFile())));
}

}  // namespace
}  // namespace zelk
