/*
 * Thin wrappers over C library calls that share one hidden generator state.
 */
#include "base/Random.h"

#include <cstdlib>

namespace engine::random {

void seed(long value) {
    srand48(value);
}
long next31() {
    return lrand48();
}
double nextUnit() {
    return drand48();
}

} // namespace engine::random
