// core/prodinfo.h - the product information texts shown in about boxes and
// passed on by the API library. Never NULL.
//
// The hardware and operating-system texts describe the machine the process
// runs on (from uname); the others are fixed in the program.
#pragma once

const char *get_hardware_name();
const char *get_os_name();
const char *get_product_name(); // "VeskZUV"
const char *get_product_version();
const char *get_product_build_no();
const char *get_product_build_date(); // month, day and year
const char *get_copyright_year();
const char *get_copyright_owner();
