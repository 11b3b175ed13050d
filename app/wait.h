// The busy indicator shared by every part of the program; a second BeginWait never stacks a
// second dialog. UI thread only.
#pragma once

namespace glossa {

void BeginWait();
void EndWait();

}  // namespace glossa
