#include "TarvexSabitler.h"

#include "HelperQo.h"
#include "SysUtils.h"

#include <memory>

namespace {

std::unique_ptr<TSabitler> gSabitlerInstance;

qint64 digitsAsNumber(const QString& s)
{
    qint64 v = 0;
    return TryStrToInt64(TUtils::StrRemoveNonNumber(s), v) ? v : 0;
}

} // namespace

TSabitler::TSabitler(const QString& AAppKod, quint8 ATarvexVersion, const QString& AVersiyon)
    : FTarvexVersion(ATarvexVersion), FVersiyon(AVersiyon), FAppKod(AAppKod)
{
}

TSabitler::~TSabitler() = default;

TSabitler* TSabitler::Create(const QString& AAppKod, quint8 ATarvexVersion, const QString& AVersiyon)
{
    gSabitlerInstance.reset();
    gSabitlerInstance.reset(new TSabitler(AAppKod, ATarvexVersion, AVersiyon));
    return gSabitlerInstance.get();
}

TSabitler* Sabitler()
{
    if (!gSabitlerInstance)
        TSabitler::Create(QString(), 0, QString());
    return gSabitlerInstance.get();
}

void TSabitler::SetVersiyon(const QString& Value)
{
    FVersiyon = Value;
    FVersiyonInt = 0;
}

void TSabitler::SetVersiyonExe(const QString& Value)
{
    FVersiyonExe = Value;
    FVersiyonExeInt = 0;
}

void TSabitler::SetIsDebug(const QVariant& Value)
{
    ConfigCache()->AddOrSet(QStringLiteral("debug"), Value);
}

QVariant TSabitler::GetValue(int Index)
{
    switch (Index) {
    case 0:
        if (FVersiyonInt == 0)
            FVersiyonInt = digitsAsNumber(FVersiyon);
        return FVersiyonInt;
    case 1:
        if (FVersiyonExeInt == 0)
            FVersiyonExeInt = digitsAsNumber(FVersiyonExe);
        return FVersiyonExeInt;
    case 10: return FTarvexVersion != 0 ? FAppKod + QString::number(FTarvexVersion) : FAppKod;
    case 11:
        return ConfigCache()->Get(QString::fromLatin1(FinancialServiceAddressKey),
                                  QString::fromLatin1(FinancialServiceAddressDefault));
    case 12: return ConfigCache()->Get(QStringLiteral("debug"), false);
    case 13: return TUtils::Folder()->Exe() + QStringLiteral("Logs/");
    case 14: return TUtils::Folder()->Exe() + QStringLiteral("TEMP/");
    default: return {};
    }
}
