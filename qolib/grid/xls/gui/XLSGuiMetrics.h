#pragma once
// The spreadsheet file library's screen metrics from Qt Gui: installs a measurer that measures texts with
// QFontMetrics (the entry's face name, its size in pixels at the screen's resolution, bold, italic, underline
// and strike-out) and the primary screen's logical vertical resolution. Programs that fit spreadsheet columns
// to their texts call it once, on the user-interface thread, after the QGuiApplication exists; without it the
// library estimates at 96 dots per inch.

// False (nothing changed) when there is no QGuiApplication or no screen.
bool InstallXLSScreenMetrics();
