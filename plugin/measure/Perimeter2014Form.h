#pragma once
// The perimeter calculator (tool 2): the total length of all paths of the
// selected shapes in a chosen unit, its cost at a price per unit and, on
// request, the number of paths, in a window that stays on top.

#include <memory>

#include "platform/ui/Forms.h"

namespace zelk {

class TZelkShapes;
class TZelkSpinEdit;

class TPerimeter2014Fm : public TForm {
  ZELK_COMPONENT(TPerimeter2014Fm, TForm)
 public:
  TPerimeter2014Fm();
  ~TPerimeter2014Fm() override;

  TGroupBox* GroupBox1;
  TLabel* Label1;
  TZelkSpinEdit* Perimeter;
  TLabel* Label2;
  TZelkSpinEdit* Price;
  TLabel* Label3;
  TZelkSpinEdit* Cost;
  TLabel* Label4;
  TComboBox* ecUnits;
  TBevel* Bevel1;
  TLabel* Label5;  // "More"
  TPanel* Panel5;  // the "Path count" row, hidden at first
  TLabel* Label6;
  TLabel* FPathCount;
  TButton* Button2;  // "Update"
  TButton* Button1;  // "Close"

  // The collection measured; the window owns it.
  std::unique_ptr<TZelkShapes> ECS;
  TFormStyle ThisFormStyle = TFormStyle::fsStayOnTop;

  void FormCreate(TObject* sender);
  void FormClose(TObject* sender, TCloseAction& action);
  void FormKeyPress(TObject* sender, char32_t& key);
  // Recomputes the window: length, cost of the length as shown, path count.
  void PriceChange(TObject* sender);
  void ecUnitsChange(TObject* sender);
  void Label5Click(TObject* sender);
  void Button1Click(TObject* sender);
  void Button2Click(TObject* sender);
};

// Tool 2: the perimeter window of the selection, read directly from the
// host (converted to curves, lengths only); nothing is shown when no shape
// was collected.
void RunPerimeter();

}  // namespace zelk
