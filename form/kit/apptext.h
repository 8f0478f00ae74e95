// How the program describes itself where the system shows it: the Windows
// file's properties, as the Linux menu entry's generic name does. A macro,
// not a constant, so that the resource compiler reads it too.
#pragma once

#define VOSTREL_DESCRIPTION "三位数缩水工具"
