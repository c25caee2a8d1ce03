#include "HelperQoVersion.h"

#include "HelperQoStr.h"
#include "ProgramVersion.h"
#include "SysUtils.h"

#include <tuple>

namespace {

QString digitsOf(const QString& s)
{
    QString d;
    for (QChar c : s)
        if (c >= u'0' && c <= u'9')
            d += c;
    return d;
}

quint32 number(const QString& digits)
{
    bool ok = false;
    const quint32 v = digits.toUInt(&ok);
    return ok ? v : 0;
}

} // namespace

void TVersiyonRec::Clear()
{
    *this = TVersiyonRec();
}

void TVersiyonRec::Parse(const QString& AText)
{
    FVersiyonInt = Major = Minor = Release = Beta = 0;
    QStringList parts;
    TStr::Split(AText, QStringLiteral("."), true, true, parts);
    if (parts.size() < 3)
        return;
    const QString major = digitsOf(parts[0]), minor = digitsOf(parts[1]), release = digitsOf(parts[2]);
    Major = number(major);
    Minor = number(minor);
    Release = number(release);
    FVersiyonInt = number(major + minor + release);
    if (parts.size() > 3)
        Beta = number(digitsOf(parts[3]));
}

void TVersiyonRec::SetVersion(const QString& AText, const QString& AURL)
{
    Parse(AText);
    FURL = AURL;
}

QString TVersiyonRec::ToText() const
{
    if (Beta != 0)
        return Format(QStringLiteral("s%d.%.2d.%.2d (Beta-%d)"), {Major, Minor, Release, Beta});
    return Format(QStringLiteral("s%d.%.2d.%.2d"), {Major, Minor, Release});
}

std::strong_ordering operator<=>(const TVersiyonRec& A, const TVersiyonRec& B)
{
    return std::tie(A.Major, A.Minor, A.Release, A.Beta) <=> std::tie(B.Major, B.Minor, B.Release, B.Beta);
}

bool operator==(const TVersiyonRec& A, const TVersiyonRec& B)
{
    return (A <=> B) == 0;
}

TVersiyonRec ProgramVersion()
{
    TVersiyonRec v;
    v.Parse(QStringLiteral(QO_PROGRAM_VERSION));
    return v;
}
