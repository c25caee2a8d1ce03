#pragma once
// The maker's web addresses that the main menu opens. They lie on the reserved domain example.com until the
// product's real addresses are given; the sites themselves are the version check's (surumkontrol::Site).

#include <QString>

namespace app::web {

// The online help, below the Turkish site.
inline constexpr char kYardimYolu[] = "/program_w/mirdosa_yardim/index.html";
// The contact page, below the Turkish site.
inline constexpr char kIrtibatYolu[] = "/iletisim.html";
// The customer panel's login page: Turkish and international.
inline constexpr char kMusteriPaneliTr[] = "https://tr.example.com/musteri/giris.php";
inline constexpr char kMusteriPaneliEn[] = "https://www.example.com/customer/login.php";
// The training video channel: Turkish and international.
inline constexpr char kEgitimTr[] = "https://video.example.com/zepralon-tr";
inline constexpr char kEgitimEn[] = "https://video.example.com/zepralon";
// The maker's web site (the menu item shows it without its scheme).
inline constexpr char kWebSitesi[] = "https://www.example.com";

// The section and key of ayar.ini that may replace the version service's address (an https address only).
inline constexpr char kSurumKontrolBolumu[] = "SurumKontrol";
inline constexpr char kSurumServisAnahtari[] = "SERVISADRESI";

QString HelpPage();
QString ContactPage();
QString CustomerPanel(bool TurkceAraYuz);
QString TrainingChannel(bool TurkceAraYuz);
QString WebSite();

} // namespace app::web
