// The preview redraws on every click and batch printing composes thousands
// of pictures: composing the default picture should take well under 1 ms.

#include <benchmark/benchmark.h>

#include "Composition.h"
#include "PictureOutput.h"
#include "PngWriter.h"
#include "Rendering.h"

using namespace halvex;

namespace {

// Each iteration composes and rasterizes the picture anew, so the time covers both layout and
// pixels; DoNotOptimize on the pixel buffer keeps the render from being discarded.
void BM_ComposeDefaultPicture(benchmark::State& state) {
    const PictureInputs inputs;  // Code 128B "12345678", 20 mm, value shown
    for (auto _ : state) {
        RasterImage picture = renderImage(composePicture(inputs).drawing);
        benchmark::DoNotOptimize(picture.pixels.data());
    }
}
BENCHMARK(BM_ComposeDefaultPicture);

// Two text lines add their layout and drawing to every picture, set against the default picture
// above.
void BM_ComposeWithTwoLines(benchmark::State& state) {
    PictureInputs inputs;
    inputs.line1 = "Halvex Barcode";
    inputs.line2 = "Second line";
    for (auto _ : state) {
        RasterImage picture = renderImage(composePicture(inputs).drawing);
        benchmark::DoNotOptimize(picture.pixels.data());
    }
}
BENCHMARK(BM_ComposeWithTwoLines);

// The same picture at angle 33, so the time includes drawing it rotated.
void BM_ComposeRotated33(benchmark::State& state) {
    PictureInputs inputs;
    inputs.angle = 33;
    for (auto _ : state) {
        RasterImage picture = renderImage(composePicture(inputs).drawing);
        benchmark::DoNotOptimize(picture.pixels.data());
    }
}
BENCHMARK(BM_ComposeRotated33);

// This adds PNG encoding at kPngCompression, so the difference from the default picture's time is
// the writer's cost.
void BM_ComposeAndWritePng(benchmark::State& state) {
    const PictureInputs inputs;
    for (auto _ : state) {
        const RasterImage picture = renderImage(composePicture(inputs).drawing);
        const std::string png = encodePng(picture, kPngCompression);
        benchmark::DoNotOptimize(png.size());
    }
}
BENCHMARK(BM_ComposeAndWritePng);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Unknown arguments end the run with status 1 before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
