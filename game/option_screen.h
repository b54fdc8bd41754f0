// The title menu's "OPTION": edits the "Option" section of "./option.ini", writes it back and
// applies it at once.
#pragma once

// Result 0. A on any row and Start both leave the screen, saving and applying all four values.
int RunOptionScreen();
