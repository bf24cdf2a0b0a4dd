// The four operation commands: each reads the range, draws a problem and poses it in 编辑框1.
#pragma once

namespace drill {

void addition();
void subtraction();
void multiplication();
void division();

}  // namespace drill
