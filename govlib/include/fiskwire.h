#pragma once
/* The e-services library: the only header a caller sees. */
#include <stdint.h>
#ifdef __cplusplus
extern "C" {
#endif
#define FISKWIRE_API __attribute__((visibility("default")))
#ifdef __cplusplus
}
#endif
