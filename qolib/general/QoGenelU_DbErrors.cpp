// Turkish explanations of database error texts.

#include "QoGenelU.h"

#include "ADConnection.h"
#include "Field.h"
#include "Forms.h"
#include "QoAdQuery.h"
#include "QoSqlQuote.h"

namespace {

const QString dbErrorsCrLf = QStringLiteral("\r\n");

bool dbErrorsContainsAny(const QString& Upper, std::initializer_list<const char*> Patterns)
{
    for (const char* p : Patterns)
        if (Upper.contains(QLatin1String(p)))
            return true;
    return false;
}

} // namespace

namespace qo {

QString HataMesajDosyaAdi(const QString& Mesaj)
{
    const QString upper = Mesaj.toUpper();
    const qsizetype forFile = upper.indexOf(QLatin1String("FOR FILE"));
    if (forFile < 0)
        return {};
    const qsizetype open = Mesaj.indexOf(QLatin1Char('"'), forFile);
    if (open < 0)
        return {};
    const qsizetype close = Mesaj.indexOf(QLatin1Char('"'), open + 1);
    return close < 0 ? Mesaj.mid(open + 1) : Mesaj.mid(open + 1, close - open - 1);
}

QString UNIQUEKisitAdi(TDatabaseType DatabaseType, const QString& Mesaj)
{
    const QString upper = Mesaj.toUpper();
    if (!upper.contains(QLatin1String("VIOLATION OF UNIQUE KEY CONSTRAINT")) &&
        !upper.contains(QLatin1String("PRIMARY OR UNIQUE KEY")))
        return {};
    if (DatabaseType == dbtSQLServer) {
        const qsizetype at = upper.indexOf(QLatin1String("UNIQUE KEY CONSTRAINT"));
        if (at < 0)
            return {};
        const QString rest = upper.mid(at + 23);
        const qsizetype dot = rest.indexOf(QLatin1Char('.'));
        return dot < 1 ? QString() : rest.left(dot - 1);
    }
    // Firebird names the constraint between quotes after CONSTRAINT, in its own letter case.
    const qsizetype at = upper.indexOf(QLatin1String("CONSTRAINT"));
    if (at < 0)
        return {};
    const qsizetype open = Mesaj.indexOf(QLatin1Char('"'), at);
    if (open < 0)
        return {};
    const qsizetype close = Mesaj.indexOf(QLatin1Char('"'), open + 1);
    return close < 0 ? QString() : Mesaj.mid(open + 1, close - open - 1);
}

} // namespace qo

QString TQoGenelCmp::UNIQUEMesajBul(TADConnection* MasterDB, const QString& Mesaj)
{
    const QString upper = Mesaj.toUpper();
    if (!upper.contains(QLatin1String("VIOLATION OF UNIQUE KEY CONSTRAINT")) &&
        !upper.contains(QLatin1String("PRIMARY OR UNIQUE KEY")))
        return {};
    const qo::TDatabaseType dialect = qo::TDatabaseType(FDatabaseType);
    const QString name = qo::UNIQUEKisitAdi(dialect, Mesaj);
    QString table, field;
    if (dialect == qo::dbtSQLServer) {
        auto q = QueryCreate(
            MasterDB,
            QStringLiteral("SELECT c.name column_name, object_name(i.object_id) table_name FROM SYS.indexes AS i INNER JOIN "
                           "sys.index_columns AS ic ON (i.object_id = ic.object_id AND i.index_id = ic.index_id) INNER "
                           "JOIN sys.columns AS c ON (ic.object_id = c.object_id AND c.column_id = ic.column_id) JOIN "
                           "sys.tables AS T ON (T.OBJECT_ID=i.object_id) WHERE i.name = ") +
                QuoteSqlText(name, dialect),
            false);
        if (!q->IsEmpty()) {
            field = q->Fields()[0]->AsString();
            table = q->Fields()[1]->AsString();
        }
    } else {
        auto q = QueryCreate(MasterDB,
                             QStringLiteral("SELECT RDB$INDEX_NAME, RDB$RELATION_NAME FROM RDB$RELATION_CONSTRAINTS WHERE "
                                            "RDB$CONSTRAINT_NAME=") +
                                 QuoteSqlText(name, dialect),
                             false);
        if (!q->IsEmpty()) {
            const QString index = q->Fields()[0]->AsString().trimmed();
            table = q->Fields()[1]->AsString().trimmed();
            q->Close();
            q->SQL().SetText(QStringLiteral("SELECT RDB$FIELD_NAME FROM RDB$INDEX_SEGMENTS WHERE RDB$INDEX_NAME=") +
                             QuoteSqlText(index, dialect) + QStringLiteral(" ORDER BY RDB$FIELD_POSITION"));
            q->Open();
            if (!q->IsEmpty())
                field = q->Fields()[0]->AsString().trimmed();
        }
    }
    const QString shown = field == QLatin1String("GRUP_ADI")   ? QStringLiteral("GRUP ADI")
                          : field == QLatin1String("USERNAME") ? QStringLiteral("KULLANICI ADI")
                                                               : field;
    return _(QStringLiteral("Problem  :^M   Bu veri değeri daha önce kaydedilmiş.")) + dbErrorsCrLf +
           _(QStringLiteral("Veri Tablosu")) + QStringLiteral("\t: ") + table + dbErrorsCrLf +
           _(QStringLiteral("Veri Alanı")) + QStringLiteral("\t\t: ") + shown + dbErrorsCrLf + dbErrorsCrLf +
           _(QStringLiteral("Çözüm  :^M   Veri değerini değiştirerek yeniden kaydediniz..."));
}

QString TQoGenelCmp::HataMesajBul(TADConnection* MasterDB, QObject* QoKTB, const QString& Mesaj)
{
    Q_UNUSED(QoKTB)
    const QString upper = Mesaj.toUpper();
    const QString two = dbErrorsCrLf + dbErrorsCrLf;
    const auto ps = [&](const char* P, const char* S, const QString& Between) {
        return _(QString::fromUtf8(P)) + Between + _(QString::fromUtf8(S));
    };
    const auto psn = [&](const char* P, const char* S, const char* N) {
        return ps(P, S, two) + two + _(QString::fromUtf8(N));
    };
    const auto closeAll = [MasterDB] {
        if (MasterDB)
            MasterDB->Close();
        if (TForm* main = ui::MainForm())
            main->close();
    };
    QString result;
    if (upper.contains(QLatin1String("UNABLE TO COMPLETE NETWORK REQUEST TO HOST"))) {
        result = psn("Problem  :^M   Server bilgisayar ile bağlantı kurulamadı...",
                     "Çözüm  :^M   Ağ komşularından Server bilgisayarın göründüğünden^Memin olduktan sonra yeniden deneyiniz.",
                     "NOT : Eğer herhangi bir firewall programı kullanıyorsanız,^M3050 nolu portu açmanız gerekir.");
        closeAll();
    } else if (upper.contains(QLatin1String("CONNECTION LOST TO DATABASE"))) {
        result = _(QStringLiteral("Veritabanı ile bağlantı kurulamadı..."));
        closeAll();
    } else if (upper.contains(QLatin1String("DEADLOCK"))) {
        result = psn("Problem  :^M   İşlem yapmaya çalıştığınız kayıt baska bir^Mkullanıcı tarafından kullanılmaktadır.",
                     "Çözüm  :^M   Diğer kullanıcı işlemini bitirdikten sonra yeniden deneyiniz...",
                     "NOT : Düzenleme işlemine başlamadan önce mutlaka,^M\"Kaydı Yenile (Refresh)\" butonuna basınız...");
    } else if (upper.contains(QLatin1String("YOUR USER NAME AND PASSWORD")) ||
               Mesaj.toLower().contains(QLatin1String("login failed for user"))) {
        result = psn("Problem  :^M   Geçersiz kullanıcı adı veya parolası...",
                     "Çözüm  :^M   Kullanıcı adını ve parolasını yeniden giriniz..",
                     "NOT : Programı Client olarak kullanıyorsanız, Server bilgisayara ^Mkullanıcı hesabınızın "
                     "kaydedildiğinden emin olunuz...");
    } else if (upper.contains(QLatin1String("I/O ERROR FOR FILE")) ||
               (upper.contains(QLatin1String("I/O ERROR DURING")) && upper.contains(QLatin1String("FOR FILE")))) {
        result = _(QStringLiteral("Problem  :^M   Veritabanı dosyasına bağlanılamadı.")) + dbErrorsCrLf +
                 QStringLiteral("   \"") + qo::HataMesajDosyaAdi(Mesaj) + QStringLiteral("\"") + two +
                 _(QStringLiteral("Çözüm  :^M   Yolun doğruluğunu kontrol edip yeniden deneyiniz.."));
        if (MasterDB)
            MasterDB->SetConnected(false);
    } else if (dbErrorsContainsAny(upper, {"CANVAS DOES NOT ALLOW DRAWING", "PARAMETRE HATALI", "OUT OF SYSTEM RESOURCE"})) {
        result = ps("Problem  :^M   Yetersiz sistem kaynakları...",
                    "Çözüm  :^M   1- Programı kapatıp yeniden açınız.^M   2- Bilgisayarı yeniden başlatınız.", two);
    } else if (upper.startsWith(QLatin1String("CONNECTION FAILED")) || upper.startsWith(QLatin1String("CONNECT TIME OUT"))) {
        result = ps("Problem  :^M   Aktif bir internet bağlantısı bulunamadı...",
                    "Çözüm :^M   İşletim sistemi internete bağlanma yönlendirmelerini inceleyiniz.", two);
    } else if (upper.contains(QLatin1String("CANNOT INSERT INTO DATASET"))) {
        result = ps("Problem  :^M   Kayıt eklemek için yetkiniz yok.", "Çözüm  :^M   Program yöneticinize başvurunuz.", two);
    } else if (dbErrorsContainsAny(upper, {"CANNOT UPDATE", "MODIFY A READ-ONLY DATASET"})) {
        result = ps("Problem  :^M   Kayıt düzenlemek için yetkiniz yok.", "Çözüm  :^M   Program yöneticinize başvurunuz.", two);
    } else if (upper.contains(QLatin1String("CANNOT DELETE FROM DATASET"))) {
        result = ps("Problem  :^M   Kayıt silmek için yetkiniz yok.", "Çözüm  :^M   Program yöneticinize başvurunuz.", two);
    } else if (upper.contains(QLatin1String("NEW SIZE SPECIFIED FOR COLUMN"))) {
        result = ps("Problem  :^M   Girilen alan boyutu önceki alan boyutundan küçük olamaz.",
                    "Çözüm  :^M   Girilen yeni alan boyutunu eski alan boyutundan daha uzun giriniz.", two);
    } else if (upper.contains(QLatin1String("SQLITE")) &&
               dbErrorsContainsAny(upper, {"DATABASE IS LOCKED", "TABLE IS LOCKED"})) {
        result = _(QStringLiteral("Yerel veritabanı üzerinde şuan devam eden bir işlem var ve veritabanı kilitli!")) +
                 dbErrorsCrLf + _(QStringLiteral("Lütfen daha sonra tekrar deneyiniz."));
    } else {
        result = UNIQUEMesajBul(MasterDB, Mesaj);
    }
    if (result.trimmed().isEmpty())
        result = _(QStringLiteral("Programda bir hatayla karşılaşıldı!..")) + dbErrorsCrLf + Mesaj;
    return result;
}
