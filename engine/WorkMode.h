#pragma once
// The work modes of a transfer's work events (the FTP client's and the WebDAV client's).
enum TWorkMode { wmRead, wmWrite };
