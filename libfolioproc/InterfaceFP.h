#ifndef INTERFACEFP_H
#define INTERFACEFP_H

// The exported interface of libfolioproc.

#if defined(FOLIOPROC_BUILDING)
#define FP_EXPORT __attribute__((visibility("default")))
#else
#define FP_EXPORT
#endif

#endif // INTERFACEFP_H
