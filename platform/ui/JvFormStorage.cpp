#include "JvFormStorage.h"

#include "Application.h"
#include "Forms.h"
#include "IniFiles.h"
#include "TypInfo.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

const QString kFormStorageLeft = QStringLiteral("Left");
const QString kFormStorageTop = QStringLiteral("Top");
const QString kFormStorageWidth = QStringLiteral("Width");
const QString kFormStorageHeight = QStringLiteral("Height");
const QString kFormStorageState = QStringLiteral("WindowState");

// The component named Name on Form (the form itself by its own name), letter case ignored.
QObject* formStorageComponent(QWidget* Form, const QString& Name)
{
    if (Form->objectName().compare(Name, Qt::CaseInsensitive) == 0)
        return Form;
    if (auto* form = qobject_cast<TForm*>(Form))
        return form->FindComponent(Name);
    const QList<QObject*> found = Form->findChildren<QObject*>(Name);
    return found.isEmpty() ? nullptr : found.first();
}

// Rect moved onto the screen it mostly lies on; onto the primary screen when it touches none.
QRect formStorageOnScreen(const QRect& Rect)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(Rect) &&
            screen->availableGeometry().contains(Rect.topLeft() + QPoint(qMin(Rect.width(), 40) / 2, 5)))
            return Rect;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return Rect;
    const QRect area = primary->availableGeometry();
    QRect moved(area.topLeft(), Rect.size().boundedTo(area.size()));
    moved.moveCenter(area.center());
    return moved;
}

} // namespace

// ---------------------------------------------------------------- TJvAppIniFileStorage

TJvAppIniFileStorage::TJvAppIniFileStorage(QObject* AOwner) : QObject(AOwner) {}

TJvAppIniFileStorage::~TJvAppIniFileStorage() = default;

void TJvAppIniFileStorage::SetFileName(const QString& Value)
{
    FFileName = Value;
    FIni.reset();
}

void TJvAppIniFileStorage::Reload()
{
    FIni.reset();
    IniFile();
}

TMemIniFile* TJvAppIniFileStorage::IniFile()
{
    if (FFileName.isEmpty())
        return nullptr;
    if (!FIni)
        FIni = std::make_unique<TMemIniFile>(FFileName);
    return FIni.get();
}

void TJvAppIniFileStorage::Flush()
{
    if (TMemIniFile* ini = IniFile())
        ini->UpdateFile();
}

// ---------------------------------------------------------------- TJvFormStorage

TJvFormStorage::TJvFormStorage(QObject* AOwner) : QObject(AOwner)
{
    if (QWidget* f = form()) {
        FWatched = f;
        f->installEventFilter(this);
    }
}

QWidget* TJvFormStorage::form() const
{
    auto* w = qobject_cast<QWidget*>(parent());
    return w ? w->window() : nullptr;
}

QString TJvFormStorage::section() const
{
    QString path = FAppStoragePath;
    if (QWidget* f = form())
        path.replace(QStringLiteral("%FORM_NAME%"), f->objectName(), Qt::CaseInsensitive);
    while (path.endsWith(u'\\') || path.endsWith(u'/'))
        path.chop(1);
    return path;
}

void TJvFormStorage::SaveFormPlacement()
{
    QWidget* f = form();
    TMemIniFile* ini = FAppStorage ? FAppStorage->IniFile() : nullptr;
    if (!f || !ini)
        return;
    const QString s = section();
    if (FOptions & fpPosition) {
        const bool maximized = f->isMaximized();
        const QRect normal = maximized || f->isMinimized() ? f->normalGeometry() : f->geometry();
        const QPoint framePos = maximized || f->isMinimized() ? normal.topLeft() : f->pos();
        ini->WriteInteger(s, kFormStorageLeft, framePos.x());
        ini->WriteInteger(s, kFormStorageTop, framePos.y());
        ini->WriteInteger(s, kFormStorageWidth, normal.width());
        ini->WriteInteger(s, kFormStorageHeight, normal.height());
    }
    if (FOptions & fpState)
        ini->WriteInteger(s, kFormStorageState, f->isMaximized() ? 2 : f->isMinimized() ? 1 : 0);
    for (const QString& line : FStoredProps) {
        const int dot = line.indexOf(u'.');
        if (dot <= 0)
            continue;
        QObject* comp = formStorageComponent(f, line.left(dot));
        const QString prop = line.mid(dot + 1);
        if (comp && ui::IsPublishedProp(comp, prop))
            ini->WriteString(s, line, propertyText(comp, prop));
    }
    FAppStorage->Flush();
}

void TJvFormStorage::RestoreFormPlacement()
{
    QWidget* f = form();
    TMemIniFile* ini = FAppStorage ? FAppStorage->IniFile() : nullptr;
    if (!f || !ini)
        return;
    const QString s = section();
    if ((FOptions & fpPosition) && ini->ValueExists(s, kFormStorageWidth) && ini->ValueExists(s, kFormStorageHeight)) {
        const QRect stored(ini->ReadInteger(s, kFormStorageLeft, f->x()), ini->ReadInteger(s, kFormStorageTop, f->y()),
                           qMax(1, ini->ReadInteger(s, kFormStorageWidth, f->width())),
                           qMax(1, ini->ReadInteger(s, kFormStorageHeight, f->height())));
        const QRect placed = formStorageOnScreen(stored);
        f->move(placed.topLeft());
        f->resize(placed.size());
    }
    if ((FOptions & fpState) && ini->ReadInteger(s, kFormStorageState, 0) == 2)
        f->setWindowState(f->windowState() | Qt::WindowMaximized);
    for (const QString& line : FStoredProps) {
        const int dot = line.indexOf(u'.');
        if (dot <= 0 || !ini->ValueExists(s, line))
            continue;
        QObject* comp = formStorageComponent(f, line.left(dot));
        const QString prop = line.mid(dot + 1);
        if (comp && ui::IsPublishedProp(comp, prop))
            ui::SetPropValue(comp, prop, propertyValue(comp, prop, ini->ReadString(s, line, QString())));
    }
}

namespace {
QStringList formStorageTexts(const QString& List)
{
    QStringList texts = List.split(u',');
    for (QString& text : texts)
        text = text.trimmed();
    return texts;
}
} // namespace

QString TJvFormStorage::propertyText(QObject* Component, const QString& Property) const
{
    const QVariant value = ui::GetPropValue(Component, Property);
    if (value.typeId() == QMetaType::Bool)
        return formStorageTexts(value.toBool() ? FTrueValues : FFalseValues).value(0);
    return value.toString();
}

QVariant TJvFormStorage::propertyValue(QObject* Component, const QString& Property, const QString& Text) const
{
    if (ui::GetPropValue(Component, Property).typeId() == QMetaType::Bool) {
        if (formStorageTexts(FTrueValues).contains(Text.trimmed(), Qt::CaseInsensitive))
            return true;
        if (formStorageTexts(FFalseValues).contains(Text.trimmed(), Qt::CaseInsensitive))
            return false;
    }
    return Text;
}

bool TJvFormStorage::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FWatched && Event->type() == QEvent::Hide && !Event->spontaneous() && FActive &&
        FAppStorage && !FWatched->isMinimized())
        ui::RunSlot([this] { SaveFormPlacement(); }); // a file error is reported, never thrown through Qt

    return QObject::eventFilter(Watched, Event);
}
