#pragma once
// Easing functions: progress 0..1 in, eased progress out (0 at 0, 1 at 1; back and elastic overshoot between).

namespace platform::ease {

using Fn = double (*)(double);

double linear(double t);
double quadIn(double t);
double quadOut(double t);
double quadInOut(double t);
double cubicIn(double t);
double cubicOut(double t);
double cubicInOut(double t);
double quartIn(double t);
double quartOut(double t);
double quartInOut(double t);
// "Strong" in the runtime the art was designed for.
double quintIn(double t);
double quintOut(double t);
double quintInOut(double t);
double expoIn(double t);
double expoOut(double t);
double expoInOut(double t);
double sineIn(double t);
double sineOut(double t);
double sineInOut(double t);
double circIn(double t);
double circOut(double t);
double circInOut(double t);
double backIn(double t);
double backOut(double t);
double backInOut(double t);
double elasticIn(double t);
double elasticOut(double t);
double elasticInOut(double t);
double bounceIn(double t);
double bounceOut(double t);
double bounceInOut(double t);

}  // namespace platform::ease
