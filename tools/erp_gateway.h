// tools/erp_gateway.h - the parameter file of the Java gateway and its start.
//
// The file "ExtParam<unique>.dat" is made in "GTWY_TEMP_PATH" with mode 0600
// and a name no other run uses (created exclusively, links not followed). It
// holds the option lines -D, -U, -P, -E, -S, -F, -K, -R present in the
// option text (-D, the connection text, scrambled under the installation key
// and in double quotes), then -K and -R lines with the key and revision of
// every marked row. The gateway then starts without waiting, from the vector
// java -cp <GATEWAY_JAR_BASE_PATH>/Bin/Gateway.jar ZUV_Gateway.ZUV_Gateway
// <file name>; removing the file is the gateway's business.
//
// Results: 1 started, 5 not started because a gateway of this program still
// runs and the user kept it, 3 a variable missing, the file not written or
// the start failed; an option text with a syntax error gives its reader's
// result.
#pragma once

#include "core/result.h"

#include <cstdint>
#include <string>

struct Array;
struct MethCtx;

[[nodiscard]] Rc DCOM_ExParamUpdateERP(const char *options, Array *rows);
// The same, telling the caller the file's path.
[[nodiscard]] Rc DCOM_ExParamUpdateERP_File(const char *options, Array *rows, std::string *path);
// The option text with what the session knows added where it is missing:
// -D (the connection in use, else the saved one), -U (its user) and -P (its
// project), each in
// double quotes, so that the gateway works for the session's user. A text
// that does not parse comes back unchanged (the writer reports it).
std::string DCOM_GatewaySessionOptions(const char *options);
// Script method over the rows of the target frame object; the session's
// connection, user and project are added to its options where missing.
[[nodiscard]] Rc ExParamUpdateERP(MethCtx *ctx, uint16_t group);
