/* The delay buffer timedelay (a library of its own beside libzelmo) on a
   sine: a model stores the signal sin(2 pi t / period) every step and reads
   it back delayed by a fixed time. Between stored samples the buffer
   interpolates linearly, so the delayed signal is off by at most
   (omega dt)^2 / 8 of the amplitude. The messages of the buffer go to the
   simulation tool's Modelica utility functions (here the stand-in). */
#include <math.h>
#include <stdio.h>

#include "timedelay.h"

int main(void) {
    const double pi = 3.14159265358979323846;
    const double period = 1.0, dt = 0.01, delay = 0.255; /* s */
    const double omega = 2 * pi / period;
    const double report[] = {0.1, 0.3, 0.55, 1.13, 1.42};
    double maxError = 0;
    int step, next = 0;
    void* buffer = initVornDelay();
    if (!buffer) {
        printf("no memory for the delay buffer\n");
        return 1;
    }
    printf("sine of period %.2f s sampled every %.3f s, delayed by %.3f s\n\n", period, dt, delay);
    printf("%-4s %8s %12s %12s %12s %12s\n", "", "t [s]", "signal", "delayed", "exact", "error");
    for (step = 0; step <= 200; ++step) {
        const double t = step * dt;
        /* Store the current sample and read the signal at t - delay; before
           the first sample the buffer gives the first value, 0. */
        const double y = getVornDelayValuesAtTime(buffer, t, sin(omega * t), t - delay);
        const double exact = t >= delay ? sin(omega * (t - delay)) : 0.0;
        if (fabs(y - exact) > maxError) maxError = fabs(y - exact);
        if (next < 5 && fabs(t - report[next]) < 1e-9) {
            printf("%-4s %8.3f %12.8f %12.8f %12.8f %12.3e\n", "row", t, sin(omega * t), y, exact, y - exact);
            ++next;
        }
    }
    printf("\nlargest error %.3e, bound (omega dt)^2/8 = %.3e\n", maxError, omega * omega * dt * dt / 8);
    deleteVornDelay(buffer);
    return 0;
}
