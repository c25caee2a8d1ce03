#pragma once
// TQOAbout: shows the about window (TAboutF) with ProgramName, ProgramVersion, Caption, an optional
// warning (UyariMetni) and the Team lines after the built-in team list, translated through QoGenel (the
// default general component when QoGenel is empty). User-interface thread.

#include "Classes.h"

#include <QObject>
#include <QStringList>

class TQoGenelCmp;

class TQOAbout : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString About READ About WRITE SetAbout)
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(QString ProgramName MEMBER ProgramName)
    Q_PROPERTY(QString ProgramVersion MEMBER ProgramVersion)
    Q_PROPERTY(QStringList Team READ TeamLines WRITE SetTeam)
    Q_PROPERTY(QString UyariMetni MEMBER UyariMetni)
public:
    Q_INVOKABLE explicit TQOAbout(QObject* AOwner = nullptr);
    ~TQOAbout() override;

    // "s1.04"; writing does nothing.
    QString About() const { return QStringLiteral("s1.04"); }
    void SetAbout(const QString&) {}
    Q_INVOKABLE QString GetTanim() const;

    QString Caption;
    QString ProgramName;
    QString ProgramVersion;
    QString UyariMetni;
    TStringList* Team() { return &FTeam; }
    QStringList TeamLines() const { return FTeam.ToStringList(); }
    void SetTeam(const QStringList& Value);
    TQoGenelCmp* QoGenel = nullptr;

    // Shows the window modally; returns when it is closed.
    void Execute();

private:
    TStringList FTeam;
};
