#pragma once
// TVersiyonRec: a version as its four numbers, its combined number and its download address.

#include <QString>
#include <compare>

struct TVersiyonRec {
    QString FURL;              // where this version can be downloaded (may be empty)
    quint32 FVersiyonInt = 0;  // the three numbers' digit texts joined ("26.02.06" gives 260206); 0 when unknown
    quint32 Major = 0;
    quint32 Minor = 0;
    quint32 Release = 0;
    quint32 Beta = 0;          // 0 for a release

    void Clear();
    // Reads "major.minor.release[.beta]" (each part reduced to its digits); fewer than three parts give
    // all zeros. FURL keeps its value.
    void Parse(const QString& AText);
    void SetVersion(const QString& AText, const QString& AURL);
    // "s26.02.06", or "s26.02.06 (Beta-3)" for a beta.
    QString ToText() const;

    // Versions order and compare by their components (Major, Minor, Release, Beta), not by FVersiyonInt,
    // which is ambiguous ("26.2.6" and "2.62.6" both give 2626). FURL plays no part.
    friend std::strong_ordering operator<=>(const TVersiyonRec& A, const TVersiyonRec& B);
    friend bool operator==(const TVersiyonRec& A, const TVersiyonRec& B);
};

// The running program's version (the compiled-in project version).
TVersiyonRec ProgramVersion();
