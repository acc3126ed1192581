#ifndef VECTORKERNELS_H
#define VECTORKERNELS_H

// The one switch of the library's vector kernels: AVX2 runs where the processor has it, unless a
// test turns it off to check the plain kernels beside it on any machine.
class VectorKernels
{
public:
    // The processor has AVX2 and its kernels are allowed (the default).
    static bool avx2();
    static void allowAvx2(bool allowed);
};

#endif // VECTORKERNELS_H
