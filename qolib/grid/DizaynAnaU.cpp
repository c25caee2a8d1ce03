#include "DizaynAnaU.h"

#include "QoGenelU.h"

#include <algorithm>

TQREvResult TQREvResult::Int(qint64 Value)
{
    TQREvResult r;
    r.Kind = TQREvResultType::resInt;
    r.intResult = Value;
    return r;
}

TQREvResult TQREvResult::Double(double Value)
{
    TQREvResult r;
    r.Kind = TQREvResultType::resDouble;
    r.dblResult = Value;
    return r;
}

TQREvResult TQREvResult::String(const QString& Value)
{
    TQREvResult r;
    r.Kind = TQREvResultType::resString;
    r.strResult = Value;
    return r;
}

TQREvResult TQREvResult::Bool(bool Value)
{
    TQREvResult r;
    r.Kind = TQREvResultType::resBool;
    r.booResult = Value;
    return r;
}

TQREvResult TQREvResult::Error()
{
    TQREvResult r;
    r.strResult = QREvErrorText;
    return r;
}

// ---------------------------------------------------------------- the functions

TQREvResult TQREvReplaceFunction::Calculate(const std::vector<TQREvResult>& Args)
{
    if (Args.size() != 3)
        return TQREvResult::Error();
    for (const TQREvResult& a : Args)
        if (a.Kind != TQREvResultType::resString)
            return TQREvResult::Error();
    QString text = Args[0].strResult;
    return TQREvResult::String(text.replace(Args[1].strResult, Args[2].strResult, Qt::CaseSensitive));
}

TQREvResult TQREvYaziIleFunction::Calculate(const std::vector<TQREvResult>& Args)
{
    if (Args.empty() || !QoGenelVarsayilan)
        return TQREvResult::Error();
    auto stringArg = [&](size_t Index, const QString& Default) {
        return Index < Args.size() && Args[Index].Kind == TQREvResultType::resString ? Args[Index].strResult
                                                                                      : Default;
    };
    const QString para = stringArg(1, QStringLiteral("TL"));
    const QString kurus = stringArg(2, QStringLiteral("Kr"));
    const QString dil = stringArg(3, QStringLiteral("TR"));
    long double amount = 1;
    const TQREvResult& input = Args[0];
    switch (input.Kind) {
    case TQREvResultType::resInt:
        amount = input.intResult;
        break;
    case TQREvResultType::resDouble:
        amount = input.dblResult;
        break;
    case TQREvResultType::resString: {
        QString text = input.strResult;
        text.remove(u'.').replace(u',', u'.');
        bool ok = false;
        amount = text.trimmed().toDouble(&ok);
        if (!ok)
            return TQREvResult::Error();
        break;
    }
    default:
        break;
    }
    try {
        if (dil == QLatin1String("TR"))
            return TQREvResult::String(QoGenelVarsayilan->SayiyiYaziyaCevir(amount, 2, para, kurus));
        if (dil == QLatin1String("AZR"))
            return TQREvResult::String(QoGenelVarsayilan->SayiyiYaziyaCevirAzr(amount, 2, para, kurus));
        return TQREvResult::String(QoGenelVarsayilan->SayiyiYaziyaCevirEng(amount, 2, para, kurus));
    } catch (const std::exception&) {
        return TQREvResult::Error();
    }
}

// ---------------------------------------------------------------- the environment

namespace {

template <class Items>
auto findEvItem(Items& List, const QString& Name)
{
    return std::find_if(List.begin(), List.end(),
                        [&](const auto& I) { return I.Name.compare(Name, Qt::CaseInsensitive) == 0; });
}

} // namespace

void TQREvEnvironment::AddConstant(const QString& Name, const QString& Expression, const TQREvResult& Value)
{
    Constant c{Name, Expression, Value};
    if (auto it = findEvItem(FConstants, Name); it != FConstants.end())
        *it = std::move(c);
    else
        FConstants.push_back(std::move(c));
}

void TQREvEnvironment::RegisterFunction(Function F)
{
    if (auto it = findEvItem(FFunctions, F.Name); it != FFunctions.end())
        *it = std::move(F);
    else
        FFunctions.push_back(std::move(F));
}

const TQREvEnvironment::Constant* TQREvEnvironment::FindConstant(const QString& Name) const
{
    auto it = findEvItem(FConstants, Name);
    return it == FConstants.end() ? nullptr : &*it;
}

const TQREvEnvironment::Function* TQREvEnvironment::FindFunction(const QString& Name) const
{
    auto it = findEvItem(FFunctions, Name);
    return it == FFunctions.end() ? nullptr : &*it;
}

TQREvResult TQREvEnvironment::Call(const QString& Name, const std::vector<TQREvResult>& Args) const
{
    const Function* f = FindFunction(Name);
    if (!f || !f->Create)
        return TQREvResult::Error();
    return f->Create()->Calculate(Args);
}

TQREvEnvironment& QRGlobalEnvironment()
{
    static TQREvEnvironment environment;
    return environment;
}

void RegisterDizaynAnaFunctions()
{
    TQREvEnvironment& env = QRGlobalEnvironment();
    env.AddConstant(QStringLiteral("LineBreak"), QStringLiteral("'\r\n'"), TQREvResult::String(QStringLiteral("\r\n")));
    env.RegisterFunction({QStringLiteral("STRINGREPLACE"),
                          QStringLiteral("STRINGREPLACE(<INPUTVAL>, <OLDVAL>, <NEWVAL>)|StringReplace Function"),
                          QStringLiteral("5ZVV"), QStringLiteral("ZEPRALON"),
                          [] { return std::make_unique<TQREvReplaceFunction>(); }});
    env.RegisterFunction({QStringLiteral("YAZIILE"),
                          QStringLiteral("YAZIILE(<INPUTVAL>, <PARASIMGE>, <KURUSSIMGE>, <DIL>)|SayiyiYaziyaCevir Function"),
                          QStringLiteral("5ZVY"), QStringLiteral("ZEPRALON"),
                          [] { return std::make_unique<TQREvYaziIleFunction>(); }});
}
