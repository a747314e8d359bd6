#include "app/main_window.h"

namespace margrove {

void TForm1::Open1Click() {}

void TForm1::ListBox1DblClick() {}

} // namespace margrove
