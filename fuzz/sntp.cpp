// The SNTP reply check over any bytes: the first 8 bytes are the request's transmit time, the rest the reply.

#include "FuzzSupport.h"

#include "SntpClient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    fuzz::Input in(data, size);
    const QByteArray originate = in.take(8);
    (void)net::parseSntpReply(in.rest(), originate);
    return 0;
}
