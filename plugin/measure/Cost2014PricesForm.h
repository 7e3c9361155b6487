#pragma once
// The two price lists of the classic cost list (materials and services),
// plain text files of name=price lines, and their modal editor.

#include <string>
#include <string_view>

#include "platform/ui/Forms.h"

namespace zelk {

inline constexpr const char* kMaterialPriceList = "C:\\Zelk\\Zelk6\\ini\\TCost2014Fm\\material.ini";
inline constexpr const char* kServicePriceList = "C:\\Zelk\\Zelk6\\ini\\TCost2014Fm\\service.ini";

// One line of a price list: the name is the text before the first "="
// exactly as typed (the whole line without one), the price the text after
// it as a number in the locale; Parsed is false (and the price 0) when it
// is none.
struct TCostPrice {
  std::string Name;
  double Price = 0;
  bool Parsed = false;
};
TCostPrice CostPriceOf(std::string_view line);

// The text of a price list file as UTF-8: by its byte-order mark, else the
// bytes themselves when they are valid UTF-8, else read as Windows-1252.
std::string DecodePriceListText(const std::string& bytes);

// Puts the lines of the price list file (a plug-in path) into the memo when
// the file exists. A file that exists but cannot be read is told, naming
// it, and the answer is false: the list must then not be written over.
bool LoadPriceList(const std::string& file, TMemo& memo);
// Writes the memo's lines to the file in UTF-8, each ended by CR LF, whole
// beside the file and then renamed over it, so that a failed write keeps
// the old list; a failure is told, naming the file. A file that could not
// be read (readable false) is never written over: it stays, and when the
// memo holds lines the user is told they were not saved. True when
// written.
bool SavePriceList(const std::string& file, const TMemo& memo, bool readable);

class TCost2014PricesFm : public TForm {
  ZELK_COMPONENT(TCost2014PricesFm, TForm)
 public:
  TCost2014PricesFm();

  TMemo* Memo1;  // the help text
  TGroupBox* GroupBox1;
  TMemo* MaterialPrices;
  TGroupBox* GroupBox2;
  TMemo* ServicePrices;
  TButton* ButtonClose;

  void FormCreate(TObject* sender);
  void FormKeyPress(TObject* sender, char32_t& key);
};

// Runs the price editor on the two price lists and saves both however it
// is closed.
void EditCostPrices();

}  // namespace zelk
