#pragma once
// The run-time layout service that FormGoster applies to every form it creates, when one is installed. The
// service itself lives in a library above this one (the controls' run-time designer) and installs itself
// here. User-interface thread.

class QWidget;

namespace qo {

class IFormLayoutService {
public:
    virtual ~IFormLayoutService() = default;
    // Records Form's initial layout and applies the user's customised one.
    virtual void ApplyFormLayout(QWidget* Form) = 0;
};

// The installed service; nullptr when none is. Installing replaces the previous one.
IFormLayoutService* FormLayoutService();
void SetFormLayoutService(IFormLayoutService* Service);

} // namespace qo
