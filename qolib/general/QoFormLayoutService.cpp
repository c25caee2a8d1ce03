#include "QoFormLayoutService.h"

namespace {

qo::IFormLayoutService*& installedFormLayoutService()
{
    static qo::IFormLayoutService* service = nullptr;
    return service;
}

} // namespace

namespace qo {

IFormLayoutService* FormLayoutService()
{
    return installedFormLayoutService();
}

void SetFormLayoutService(IFormLayoutService* Service)
{
    installedFormLayoutService() = Service;
}

} // namespace qo
