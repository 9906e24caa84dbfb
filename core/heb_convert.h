// core/heb_convert.h - hook of the right-to-left text converter.
//
// The converter copies the text unchanged; the string helpers call it for
// right-to-left frames. It keeps no work buffer, so free_static_buffer only
// has a pointer to clear.
#pragma once

void heb_convert(const char *text, char *output);
void free_static_buffer();
