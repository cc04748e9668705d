// The source of vimo_pch_lib, the target that compiles qt.h once for every
// library (cmake/VimoHelpers.cmake, "Precompiled headers"): it has no code
// of its own.
