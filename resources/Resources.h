#pragma once
// The pictures and help pages are compiled into a static library, so a program must register
// them once before it uses a ":/" path.
void InitTessivoResources();
