#include "NextCloudAPI.h"

TNextCloudAPI::TNextCloudAPI() = default;

TNextCloudAPI::~TNextCloudAPI() = default;
