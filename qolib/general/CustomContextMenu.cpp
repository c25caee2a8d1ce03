#include "CustomContextMenu.h"

#include "IniFiles.h"
#include "QoGenelU.h"

#include <QMenu>
#include <QPointer>
#include <memory>

namespace {

struct SharedState {
    QPointer<QMenu> Form;
    std::unique_ptr<TMemIniFile> StyleFile;
};

SharedState& shared()
{
    static SharedState s;
    return s;
}

} // namespace

bool TCustomContextMenu::Initalize()
{
    if (!QoGenelVarsayilan)
        return false;
    SharedState& s = shared();
    bool created = false;
    if (!s.Form) {
        s.Form = new QMenu;
        s.Form->setObjectName(QStringLiteral("CustomContextMenu"));
        created = true;
    }
    s.StyleFile = std::make_unique<TMemIniFile>(QoGenelVarsayilan->IniDizini() + QStringLiteral("InputStyle.ini"));
    return created;
}

void TCustomContextMenu::Finalize()
{
    SharedState& s = shared();
    delete s.Form.data();
    s.StyleFile.reset();
}

QMenu* TCustomContextMenu::SharedForm()
{
    return shared().Form.data();
}

bool TCustomContextMenu::StylingEnabled()
{
    const SharedState& s = shared();
    return !s.StyleFile || s.StyleFile->ReadInteger(QStringLiteral("STYLE_STATE"), QStringLiteral("ENABLED"), 1) != 0;
}

void TCustomContextMenu::AddComponentContextMenu(QObject*) {}
