#include "app/main_window.h"

namespace margrove {

void TForm1::TntMemo1Change() {}

} // namespace margrove
