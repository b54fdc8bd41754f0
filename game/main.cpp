/*
 * Passes the standard entry point straight to WinMain and returns its result.
 */
#include "game/startup.h"

int main() { return WinMain(); }
