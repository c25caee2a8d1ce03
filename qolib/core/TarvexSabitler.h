#pragma once
// TSabitler: the process-wide application constants (product generation, version texts, application code,
// login state) and a few values computed on request. Sabitler() returns the single instance. Meant for
// the UI thread; the computed values read the configuration cache, which is thread-safe.

#include "ServiceAddresses.h"

#include <QString>
#include <QVariant>

class TSabitler {
public:
    // Frees the existing instance and makes a new single instance with the application code, the product
    // generation and the version; the unit owns it (freed at exit or by the next Create).
    static TSabitler* Create(const QString& AAppKod, quint8 ATarvexVersion, const QString& AVersiyon);
    ~TSabitler();
    TSabitler(const TSabitler&) = delete;
    TSabitler& operator=(const TSabitler&) = delete;

    quint8 TarvexVersion() const { return FTarvexVersion; }
    void SetTarvexVersion(quint8 Value) { FTarvexVersion = Value; }
    QString Versiyon() const { return FVersiyon; }
    // Also forgets the cached VersiyonInt.
    void SetVersiyon(const QString& Value);
    QString VersiyonExe() const { return FVersiyonExe; }
    // Also forgets the cached VersiyonExeInt.
    void SetVersiyonExe(const QString& Value);
    QString AppKod() const { return FAppKod; }
    bool IsLogin() const { return FIsLogin; }
    void SetIsLogin(bool Value) { FIsLogin = Value; }

    // The digits of Versiyon (VersiyonExe) as an integer, 0 when there are none.
    QVariant VersiyonInt() { return GetValue(0); }
    QVariant VersiyonExeInt() { return GetValue(1); }
    // AppKod followed by the decimal TarvexVersion when that is not 0.
    QVariant AppKodFull() { return GetValue(10); }
    // The configuration cache's finance server address, or the built-in default.
    QVariant FinancialServiceAddress() { return GetValue(11); }
    // The configuration cache's "debug" (default false); writing stores it there.
    QVariant IsDebug() { return GetValue(12); }
    void SetIsDebug(const QVariant& Value);
    // The executable's folder + "Logs/" and + "TEMP/".
    QVariant FolderLog() { return GetValue(13); }
    QVariant FolderTemp() { return GetValue(14); }

    // The computed values by index (0, 1, 10 to 14); an empty variant for other indexes.
    QVariant GetValue(int Index);

private:
    TSabitler(const QString& AAppKod, quint8 ATarvexVersion, const QString& AVersiyon);

    quint8 FTarvexVersion = 0;
    QString FVersiyon;
    QString FVersiyonExe;
    QString FAppKod;
    bool FIsLogin = false;
    qint64 FVersiyonInt = 0;
    qint64 FVersiyonExeInt = 0;
};

// The single instance; created on the first call with an empty application code, generation 0 and an
// empty version.
TSabitler* Sabitler();

// The configuration cache's key of the finance server address and its built-in default.
inline constexpr const char* FinancialServiceAddressKey = "FinancialServiceAddress";
inline constexpr const char* FinancialServiceAddressDefault = qo::services::kFinancialServiceDefault;
