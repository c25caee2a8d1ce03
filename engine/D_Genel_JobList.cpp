// The job list's persistent and calculated fields, its schedule sentence, and the due tests over a row.

#include "D_Genel.h"

#include "DataSet.h"
#include "DateUtils.h"
#include "FieldKinds.h"
#include "Genel.h"
#include "NextCloudAPI.h"
#include "QoGenelSql.h"
#include "QoGenelTranslate.h"

namespace {

enum class Kind { LargeInt, SmallInt, Integer, Text, Time, DateTime, Boolean };

struct FieldSpec {
    const char* Name;
    Kind FieldKind;
    int Size = 0;
    const char* Table = "YEDEK";
};

// The YEDEK columns that both the job list and the worker's job query read, in the list's order.
const FieldSpec kJobFields[] = {
    {"BLKODU", Kind::LargeInt},
    {"ADI", Kind::Text, 50},
    {"GRUBU", Kind::Text, 50},
    {"TIPI", Kind::SmallInt},
    {"OTOMATIK_YEDEK", Kind::SmallInt},
    {"ACIKLAMA", Kind::Text, 100},
    {"KAYNAK", Kind::Text, 1000},
    {"HEDEF", Kind::Text, 200},
    {"HEDEF2", Kind::Text, 200},
    {"PERYOT", Kind::Integer},
    {"YEDEKLEME_ARALIK", Kind::SmallInt},
    {"YEDEKLEME_SAATI", Kind::Time},
    {"YEDEKSIL", Kind::SmallInt},
    {"YEDEKSIL_GUN", Kind::Integer},
    {"HEDEFUZERINEYAZ", Kind::SmallInt},
    {"ALTDIZIN", Kind::SmallInt},
    {"ZIP", Kind::SmallInt},
    {"ZIPPAROLA", Kind::Text, 50},
    {"FTPGONDER", Kind::SmallInt},
    {"FTPGONDER_SIL", Kind::SmallInt},
    {"SONYEDEKLEMEZAMANI", Kind::DateTime},
    {"DBUSERNAME", Kind::Text, 50},
    {"DBPASSWORD", Kind::Text, 50},
    {"DBINSTANCE", Kind::Text, 50},
    {"DBKIMLIKDOGRULAMASI", Kind::SmallInt},
    {"DOSYALAR", Kind::Text, 300},
    {"MANUELYEDEKAL", Kind::SmallInt},
    {"HARIC_DOSYA", Kind::Text, 5000},
    {"GUN_NO", Kind::SmallInt},
};

TField* newField(Kind FieldKind)
{
    switch (FieldKind) {
    case Kind::LargeInt:
        return new TLargeintField();
    case Kind::SmallInt:
        return new TSmallintField();
    case Kind::Integer:
        return new TIntegerField();
    case Kind::Text:
        return new TStringField();
    case Kind::Time:
        return new TTimeField();
    case Kind::DateTime:
        return new TDateTimeField();
    case Kind::Boolean:
        return new TBooleanField();
    }
    return nullptr;
}

// A persistent field of the dataset (owned by it); a data field declares its table and column.
TField* addField(TDataSet& DataSet, const FieldSpec& Spec, TFieldKind FieldKind = fkData)
{
    TField* field = newField(Spec.FieldKind);
    field->SetFieldName(QString::fromLatin1(Spec.Name));
    if (Spec.Size > 0)
        field->SetSize(Spec.Size);
    field->SetFieldKind(FieldKind);
    if (FieldKind == fkData)
        field->SetOrigin(QStringLiteral("%1.%2").arg(QLatin1String(Spec.Table), QLatin1String(Spec.Name)));
    if (field->FieldName() == QLatin1String("BLKODU"))
        field->SetProviderFlags(TProviderFlags(pfInUpdate | pfInWhere | pfInKey));
    field->SetDataSet(&DataSet);
    return field;
}

// The general component's translation; the text itself while no general component exists.
QString tr_(const QString& Text)
{
    return qo::Translate(Text);
}

// The period word and the unit word of an interval kind (1 hours .. 5 minutes); empty for others.
void scheduleWords(int Aralik, QString& PeriodWord, QString& UnitWord)
{
    static const char* const words[][2] = {
        {"saatte", "saat"}, {"günde", "gün"}, {"haftada", "hafta"}, {"ayda", "ay"}, {"dakikada", "dakikada"}};
    PeriodWord.clear();
    UnitWord.clear();
    if (Aralik < 1 || Aralik > 5)
        return;
    PeriodWord = tr_(QString::fromUtf8(words[Aralik - 1][0]));
    UnitWord = tr_(QString::fromUtf8(words[Aralik - 1][1]));
}

QString weekdayName(int GunNo)
{
    static const char* const names[] = {"Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma", "Cumartesi", "Pazar"};
    return tr_(QString::fromUtf8(names[GunNo - 1]));
}

// The day part of the sentence: weekday, last day of the month or day of the month, blanks around it.
QString dayText(int Aralik, int GunNo)
{
    if (GunNo <= 0)
        return QString();
    if (Aralik == 3 && GunNo <= 7)
        return u' ' + weekdayName(GunNo) + u' ';
    if (Aralik == 4 && GunNo == 100)
        return u' ' + tr_(QStringLiteral("ayın son günü")) + u' ';
    if (Aralik == 4)
        return QStringLiteral(" %1. ").arg(GunNo) + tr_(QStringLiteral("gün")) + u' ';
    return QString();
}

// The Turkish sentence that describes a job's schedule.
QString scheduleSentence(int Aralik, int Peryot, int GunNo, TDateTime Saati)
{
    const QString peryot = QString::number(Peryot);
    switch (Aralik) {
    case 1:
        return QStringLiteral("Her ") + peryot + QStringLiteral(" saatte bir yedekle");
    case 5:
        return QStringLiteral("Her ") + peryot + QStringLiteral(" dakikada bir yedekle");
    case 6:
        return QStringLiteral("Cron Time");
    default:
        break;
    }
    QString periodWord, unitWord;
    scheduleWords(Aralik, periodWord, unitWord);
    const QString periodText = (Aralik == 3 || Aralik == 4) ? QStringLiteral("1") : peryot;
    const QString day = dayText(Aralik, GunNo);
    const QString time = FormatDateTime(QStringLiteral("hh:mm"), Saati);
    if (periodText != QLatin1String("1"))
        return QStringLiteral("Her ") + peryot + u' ' + periodWord + QStringLiteral(" bir ") + day +
               QStringLiteral("saat ") + time + QStringLiteral(" da yedekle");
    return QStringLiteral("Her ") + unitWord + day + QStringLiteral(" saat ") + time + QStringLiteral(" da yedekle");
}

} // namespace

namespace engine {

DueTestRow DueTestRowOf(const TDataSet& Row)
{
    DueTestRow row;
    row.OTOMATIK_YEDEK = Row.FieldByName(QStringLiteral("OTOMATIK_YEDEK"))->AsInteger();
    row.YEDEKLEME_ARALIK = Row.FieldByName(QStringLiteral("YEDEKLEME_ARALIK"))->AsInteger();
    row.PERYOT = Row.FieldByName(QStringLiteral("PERYOT"))->AsInteger();
    row.YEDEKLEME_SAATI = Row.FieldByName(QStringLiteral("YEDEKLEME_SAATI"))->AsDateTime();
    row.GUN_NO = Row.FieldByName(QStringLiteral("GUN_NO"))->AsInteger();
    row.SONYEDEKLEMEZAMANI = Row.FieldByName(QStringLiteral("SONYEDEKLEMEZAMANI"))->AsDateTime();
    // A row of a list that does not read it (the job list) has no offset.
    if (const TField* offset = Row.FindField(QStringLiteral("SONYEDEKLEMEZAMANI_UTCFARKI")); offset && !offset->IsNull())
        row.SONYEDEKLEMEZAMANI_UTCFARKI = offset->AsInteger();
    // Nor the stamp the last run took.
    if (const TField* stamp = Row.FindField(QStringLiteral("SONYEDEKLEMEDAMGASI")); stamp && !stamp->IsNull())
        row.SONYEDEKLEMEDAMGASI = stamp->AsDateTime();
    if (const TField* offset = Row.FindField(QStringLiteral("SONYEDEKLEMEDAMGASI_UTCFARKI")); offset && !offset->IsNull())
        row.SONYEDEKLEMEDAMGASI_UTCFARKI = offset->AsInteger();
    row.CRONTIME = Row.FieldByName(QStringLiteral("CRONTIME"))->AsString();
    row.MANUELYEDEKAL = Row.FieldByName(QStringLiteral("MANUELYEDEKAL"))->AsInteger();
    return row;
}

void CreateJobListFields(TDataSet& DataSet)
{
    for (const FieldSpec& spec : kJobFields)
        addField(DataSet, spec);
    addField(DataSet, {"SUNUCUTANIMI", Kind::Text, 100, "YEDEKSUNUCU"});
    addField(DataSet, {"TIPI_STR", Kind::Text, 30}, fkCalculated);
    auto* otomatik = static_cast<TBooleanField*>(addField(DataSet, {"OTOMATIK_STR", Kind::Boolean}, fkCalculated));
    otomatik->SetDisplayValues(QStringLiteral("Evet;"));
    addField(DataSet, {"YEDEKLEMEACK_STR", Kind::Text, 100}, fkCalculated);
}

void CreateJobCheckFields(TDataSet& DataSet)
{
    for (const FieldSpec& spec : kJobFields)
        addField(DataSet, spec);
    static const FieldSpec later[] = {
        {"YEDEKSUNUCUBLKODU", Kind::LargeInt},
        {"ZIPPAROLA_ENC", Kind::Text, 200},
        {"DBPASSWORD_ENC", Kind::Text, 200},
        {"NBACKUP", Kind::SmallInt},
        {"CHANGE_KONTROL", Kind::SmallInt},
        {"CHANGE_MD5", Kind::Text, 32},
        {"SQLCOMPRESS", Kind::SmallInt},
        {"SUNUCUYEDEKSIL", Kind::SmallInt},
        {"SUNUCUYEDEKSIL_GUN", Kind::Integer},
        {"ZIP_PARCAMB", Kind::Integer},
        {"CRONTIME", Kind::Text, 300},
        {"SONYEDEKLEMEZAMANI_UTCFARKI", Kind::Integer},
        {"SONYEDEKLEMEDAMGASI", Kind::DateTime},
        {"SONYEDEKLEMEDAMGASI_UTCFARKI", Kind::Integer},
    };
    for (const FieldSpec& spec : later)
        addField(DataSet, spec);
}

void CreateQueueFields(TDataSet& DataSet)
{
    static const FieldSpec fields[] = {
        {"BLKODU", Kind::LargeInt, 0, "FTPQUEUE"},
        {"BLYEDEKKODU", Kind::LargeInt, 0, "FTPQUEUE"},
        {"ZAMAN", Kind::DateTime, 0, "FTPQUEUE"},
        {"BACKUPFILENAME", Kind::Text, 1000, "FTPQUEUE"},
        {"FTPERROR", Kind::Text, 250, "FTPQUEUE"},
        {"IPTAL", Kind::SmallInt, 0, "FTPQUEUE"},
    };
    for (const FieldSpec& spec : fields)
        addField(DataSet, spec);
}

} // namespace engine

void TD_Genel::YedekListe_QCalcFields(TDataSet* DataSet)
{
    const auto field = [DataSet](const char* Name) { return DataSet->FieldByName(QString::fromLatin1(Name)); };
    const bool otomatik = field("OTOMATIK_YEDEK")->AsInteger() == 1;
    field("TIPI_STR")->SetAsString(BackupTypeName(field("TIPI")->AsInteger()));
    field("OTOMATIK_STR")->SetAsBoolean(otomatik);
    const QString sentence =
        otomatik ? scheduleSentence(field("YEDEKLEME_ARALIK")->AsInteger(), field("PERYOT")->AsInteger(),
                                    field("GUN_NO")->AsInteger(), field("YEDEKLEME_SAATI")->AsDateTime())
                 : QString();
    field("YEDEKLEMEACK_STR")->SetAsString(sentence);
}

bool TD_Genel::YedekZamaniKontrol(const TDataSet& Row) const
{
    return ::YedekZamaniKontrol(engine::DueTestRowOf(Row), CurrentTime);
}

bool TD_Genel::ManuelYedekKontrol(const TDataSet& Row) const
{
    return ::ManuelYedekKontrol(engine::DueTestRowOf(Row));
}

QString TD_Genel::PeriodProblem(int Aralik, int Peryot)
{
    if (Aralik == 1 && Peryot < 1)
        return QStringLiteral("Saatlik yedeklemede periyot 1 saatten düşük olamaz.");
    if (Aralik == 2 && Peryot < 1)
        return QStringLiteral("Günlük yedeklemede periyot 1 günden düşük olamaz.");
    if (Aralik == 5 && Peryot < 10)
        return QStringLiteral("10 dakikadan düşük periyotlarla yedekleme yapılamaz.");
    return QString();
}

namespace {

// Whether two folder names are one on a server or drive that ignores letter case: by the Turkish rules (I and ı,
// İ and i are one letter each), or by the rules most of them follow (I and i are one letter).
bool sameIgnoringCase(const QString& A, const QString& B)
{
    return AnsiCaseFold(A) == AnsiCaseFold(B) || A.toCaseFolded() == B.toCaseFolded();
}

} // namespace

QString TD_Genel::JobNameProblem(TIBTransaction* Trs, const QString& Adi, qint64 Key)
{
    const QString folder = TNextCloudAPI::JobFolderOf(Adi);
    // Every other job's name: the few rows of YEDEK, compared here by the rules no collation of the column has.
    const QVariant names = qo::SQLCalistirIB3(Trs, QStringLiteral("SELECT LIST(ADI, ASCII_CHAR(10)) FROM YEDEK WHERE BLKODU<>?"),
                                              QVariantList{Key}, QVariant(), false);
    QString meetsCase, meetsBlanks;
    for (const QString& other : names.toString().split(u'\n', Qt::SkipEmptyParts)) {
        if (other == Adi)
            return QStringLiteral("Bu yedekleme adı daha önce kullanılmış. Lütfen farklı bir ad veriniz.");
        const QString otherFolder = TNextCloudAPI::JobFolderOf(other);
        if (otherFolder == folder)
            meetsBlanks = other;
        else if (meetsCase.isNull() && sameIgnoringCase(otherFolder, folder))
            meetsCase = other;
    }
    if (!meetsBlanks.isNull())
        return QStringLiteral("Bu yedekleme adı, boşluklar \"_\" olarak yazıldığında \"%1\" yedeklemesinin adıyla aynı "
                              "oluyor; ikisi sunucuda aynı klasörü kullanır. Lütfen farklı bir ad veriniz.")
            .arg(meetsBlanks);
    if (!meetsCase.isNull())
        return QStringLiteral("Bu yedekleme adı, büyük ve küçük harfler ayrılmadığında%1 \"%2\" yedeklemesinin adıyla "
                              "aynı oluyor; büyük-küçük harf ayırmayan sunucu ve disklerde ikisi aynı klasörü kullanır. "
                              "Lütfen farklı bir ad veriniz.")
            .arg(sameIgnoringCase(meetsCase, Adi) ? QString() : QStringLiteral(" ve boşluklar \"_\" olarak yazıldığında"),
                 meetsCase);
    return QString();
}

bool TD_Genel::CronTimeGetList(const QString& ACronText, TDateTime AStartDTime, int AMaxSample, TStringList& AList) const
{
    return ::CronTimeGetList(ACronText, AStartDTime, AMaxSample, AList);
}
