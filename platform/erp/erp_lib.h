// platform/erp/erp_lib.h - loading the ERP's export library by name.
//
// A thin layer over dlopen: the suite's binding (tools/erp_binding) keeps
// the one handle of the process and asks for entry points by name on every
// call. Nothing here reports messages; the caller does.
#pragma once

#include <string>

// The library's file name: the environment variable "VPDM_ERP_LIB" when set
// and not empty, else "libvpdm_exp.so" (found as the dynamic loader finds
// libraries).
std::string erp_lib_name();
// Loads the library; null when it cannot be loaded (why in error).
void *erp_lib_open(const std::string &name, std::string &error);
// The address of an entry point, or null.
void *erp_lib_symbol(void *handle, const char *name);
// Frees the library (a null handle is ignored).
void erp_lib_close(void *handle);
