#pragma once
// Who the program is: the company and program names, the version text and the product code, which the
// main form's caption, the about box and the version check use. The version comes from the CMake project
// version (ProgramVersion.h).

#include <QString>

namespace app {

// The company name.
inline constexpr char16_t kCompanyName[] = u"ZEPRALON";
// The program name.
inline constexpr char16_t kProgramName[] = u"Yedekleme";
// The short product code that the version-check service knows this program by. Fixed: the service keys
// its answers on it.
inline constexpr char16_t kProductCode[] = u"QOYDK5";
// The application's title: company and program name ("ZEPRALON Yedekleme").
QString ApplicationTitle();

// The version text of a version "major.minor.patch[.tweak]": "s" and the components, all but the first
// with two digits: "5.6.4" gives "s5.06.04", "5.6.4.3" gives "s5.06.04.03". Missing components count as 0.
QString VersionTextOf(const QString& Version);
// The version text of this build.
QString VersionText();

} // namespace app
