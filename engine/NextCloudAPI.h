#pragma once
// Unit NextCloudAPI: TNextCloudAPI, the engine's client for WebDAV servers (uploads, folders, quota and the
// server-side retention of a job). So far only its life exists: the WebDAV verbs come with the upload
// queue's WebDAV path; until then CloudUpload and CloudQuota refuse WebDAV servers.

class TNextCloudAPI {
public:
    TNextCloudAPI();
    ~TNextCloudAPI();
    TNextCloudAPI(const TNextCloudAPI&) = delete;
    TNextCloudAPI& operator=(const TNextCloudAPI&) = delete;
};
