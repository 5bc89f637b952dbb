#include "DesignPicture.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "AtomicFile.h"
#include "CairoPainting.h"
#include "DotGrid.h"
#include "ExactSymbol.h"
#include "LabelRun.h"
#include "Length.h"
#include "PdfWriter.h"
#include "PictureLimits.h"
#include "PictureReader.h"
#include "SheetError.h"
#include "SvgImage.h"
#include "Symbology.h"
#include "TextPath.h"

namespace halvex {

namespace {

constexpr double kBoxTolerance = 0.01;  // mm: figures written in decimals
constexpr std::size_t kMaxImageFile = std::size_t(32) << 20;
constexpr int kMinValuePixels = 7;   // at 96 pixels an inch: 5.25 points
constexpr int kMaxValuePixels = 24;  // 18 points

double points(double mm) {
    return mm * kPointsPerMillimetre;
}

std::string objectName(std::size_t index, const DesignObject& object) {
    static constexpr const char* kKinds[] = {"barcode", "text", "image", "shape"};
    return "object " + std::to_string(index + 1) + " (" + kKinds[object.what.index()] + ")";
}

bool turnedSideways(QuarterTurn turn) {
    return turn == QuarterTurn::Quarter || turn == QuarterTurn::ThreeQuarters;
}

// The object's own frame: its width and height before the turn, in mm.
struct Frame {
    double width;
    double height;
};
Frame frameOf(const DesignObject& object) {
    return turnedSideways(object.turn) ? Frame{object.box.height, object.box.width}
                                       : Frame{object.box.width, object.box.height};
}

// Moves the context's origin to the object's own top-left corner (mm on
// the page: the label's corner at x, y), turned, and clips to its box.
void enterBox(cairo_t* cairo, const DesignObject& object, double x, double y) {
    const DesignBox& box = object.box;
    const double left = points(x + box.x);
    const double top = points(y + box.y);
    const double width = points(box.width);
    const double height = points(box.height);
    cairo_rectangle(cairo, left, top, width, height);
    cairo_clip(cairo);
    switch (object.turn) {
    case QuarterTurn::None: cairo_translate(cairo, left, top); break;
    case QuarterTurn::Quarter:  // counter-clockwise: the object's top edge on the box's left
        cairo_translate(cairo, left, top + height);
        cairo_rotate(cairo, -std::numbers::pi / 2);
        break;
    case QuarterTurn::Half:
        cairo_translate(cairo, left + width, top + height);
        cairo_rotate(cairo, std::numbers::pi);
        break;
    case QuarterTurn::ThreeQuarters:
        cairo_translate(cairo, left + width, top);
        cairo_rotate(cairo, std::numbers::pi / 2);
        break;
    }
}

cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* rest = static_cast<std::string_view*>(closure);
    if (rest->size() < length)
        return CAIRO_STATUS_READ_ERROR;
    std::copy_n(rest->data(), length, data);
    rest->remove_prefix(length);
    return CAIRO_STATUS_SUCCESS;
}

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// An image of a design: pixels, or an SVG drawing.
struct DesignImage {
    Surface raster;
    std::optional<SvgImage> svg;
    double width = 0;  // its own proportions
    double height = 0;
    explicit operator bool() const { return raster || svg; }
};

bool looksLikeSvg(std::string_view bytes, const std::filesystem::path& path) {
    return path.extension() == ".svg" || bytes.substr(0, 4096).find("<svg") != std::string_view::npos;
}

// An image file as a cairo surface: PNG through cairo's own reader (any
// PNG, its transparency kept), JPEG through ours with the file's bytes
// attached, which a PDF embeds as they are.
Surface readRaster(const std::filesystem::path& path, const std::string& bytes, std::string& why);

DesignImage readImage(const std::filesystem::path& path, std::string& why) {
    DesignImage image;
    const FileReadResult read = readFileBounded(path, kMaxImageFile);
    if (read.status == FileReadResult::Status::Missing) {
        why = "there is no file " + path.string();
        return image;
    }
    if (read.status != FileReadResult::Status::Ok || read.truncated) {
        why = read.truncated ? path.string() + " is larger than an image may be (32 MB)"
                             : "cannot read " + path.string();
        return image;
    }
    if (!read.bytes.starts_with("\x89PNG") && !read.bytes.starts_with("\xFF\xD8\xFF") &&
        looksLikeSvg(read.bytes, path)) {
        std::string svgWhy;
        image.svg = SvgImage::read(read.bytes, svgWhy);
        if (!image.svg) {
            why = path.string() + ": " + svgWhy;
            return image;
        }
        image.width = image.svg->width();
        image.height = image.svg->height();
        return image;
    }
    image.raster = readRaster(path, read.bytes, why);
    if (image.raster) {
        image.width = cairo_image_surface_get_width(image.raster.get());
        image.height = cairo_image_surface_get_height(image.raster.get());
    }
    return image;
}

Surface readRaster(const std::filesystem::path& path, const std::string& bytes, std::string& why) {
    if (bytes.starts_with("\x89PNG\r\n\x1a\n")) {
        std::string_view rest = bytes;
        Surface surface(cairo_image_surface_create_from_png_stream(readBytes, &rest));
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
            why = path.string() + " is not a PNG image that can be read";
            return nullptr;
        }
        return surface;
    }
    if (bytes.starts_with("\xFF\xD8\xFF")) {
        std::optional<RasterImage> image = readPicture(bytes);
        if (!image) {
            why = path.string() + " is not a JPEG image that can be read";
            return nullptr;
        }
        Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, image->width, image->height));
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
            why = path.string() + " is too large an image";
            return nullptr;
        }
        cairo_surface_flush(surface.get());
        unsigned char* data = cairo_image_surface_get_data(surface.get());
        const int stride = cairo_image_surface_get_stride(surface.get());
        for (int row = 0; row < image->height; ++row)
            std::copy_n(image->pixels.data() + std::size_t(row) * image->width, image->width,
                        reinterpret_cast<std::uint32_t*>(data + std::size_t(row) * stride));
        cairo_surface_mark_dirty(surface.get());
        auto* kept = new std::string(bytes);
        cairo_surface_set_mime_data(
            surface.get(), CAIRO_MIME_TYPE_JPEG, reinterpret_cast<const unsigned char*>(kept->data()),
            kept->size(), [](void* owned) { delete static_cast<std::string*>(owned); }, kept);
        return surface;
    }
    why = path.string() + " is neither a PNG, a JPEG nor an SVG image";
    return nullptr;
}

void setColour(cairo_t* cairo, DesignColour colour) {
    cairo_set_source_rgb(cairo, ((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0,
                         (colour & 0xFF) / 255.0);
}

// TColor is 0x00BBGGRR.
TColor engineColour(DesignColour colour) {
    return static_cast<TColor>(((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF));
}

// The last picture of a barcode object: copies and repeated values are
// composed once.
struct ComposedBarcode {
    std::string value;
    int grid = 0;  // the dots it was composed for
    int dpi = 0;   // its pixels an inch: the grid's, or a whole part of it
    PictureInputs inputs;
    ComposedPicture composed;
};

}  // namespace

struct DesignPainter::State {
    LabelDesign design;
    DesignDrawing drawing;
    std::vector<Symbology> symbologies;                    // of each object, barcodes only
    std::vector<MatrixOptions> symbolOptions;              // of each barcode of libzint's
    std::vector<DesignImage> images;                       // of each object, images only
    std::vector<std::optional<ComposedBarcode>> barcodes;  // the last of each object
    TextPath text;
    CairoPainter painter{text};

    const ComposedBarcode& composedBarcode(std::size_t index, int gridDpi, const FieldFill& fill);
    void paintBarcode(cairo_t* cairo, std::size_t index, double x, double y, int gridDpi,
                      const FieldFill& fill, const DesignBarcodeSeen& seen);
    void paintText(cairo_t* cairo, const DesignObject& object, const TextObject& text, const FieldFill& fill);
    void paintImage(cairo_t* cairo, std::size_t index, const DesignObject& object);
    void paintShape(cairo_t* cairo, const DesignObject& object, const ShapeObject& shape);
    void paint(cairo_t* cairo, double x, double y, int gridDpi, const FieldFill& fill,
               const DesignBarcodeSeen& seen);
};

DesignPainter::DesignPainter(const LabelDesign& design, DesignDrawing drawing)
    : m_state(std::make_unique<State>()) {
    State& s = *m_state;
    s.design = design;
    s.drawing = std::move(drawing);
    s.symbologies.resize(design.objects.size(), bcCode128B);
    s.symbolOptions.resize(design.objects.size());
    s.images.resize(design.objects.size());
    s.barcodes.resize(design.objects.size());
    for (std::size_t i = 0; i < design.objects.size(); ++i) {
        const DesignObject& object = design.objects[i];
        const DesignBox& box = object.box;
        if (!(box.width > 0 && box.height > 0 && box.x >= -kBoxTolerance && box.y >= -kBoxTolerance &&
              box.x + box.width <= design.labelWidth + kBoxTolerance &&
              box.y + box.height <= design.labelHeight + kBoxTolerance))
            throw SheetError(objectName(i, object) + " is not on the label: its box is " +
                             formatFigure(box.width, 2) + " x " + formatFigure(box.height, 2) + " mm at " +
                             formatFigure(box.x, 2) + ", " + formatFigure(box.y, 2) + " mm; the label is " +
                             formatFigure(design.labelWidth, 2) + " x " +
                             formatFigure(design.labelHeight, 2) + " mm");
        if (const auto* barcode = std::get_if<BarcodeObject>(&object.what)) {
            const std::optional<Symbology> symbology = symbologyByName(barcode->symbology);
            if (!symbology)
                throw SheetError(objectName(i, object) + ": there is no symbology '" + barcode->symbology +
                                 "' (see: halvex-barcode types)");
            s.symbologies[i] = *symbology;
            if (const auto matrix = symbology->matrix()) {
                try {
                    s.symbolOptions[i] = matrixOptionsFromText(*matrix, barcode->options);
                } catch (const EBarcodeError& error) {
                    throw SheetError(objectName(i, object) + ": its options: " + error.what());
                }
                s.symbolOptions[i].checkDigit = barcode->checksum && hasOptionalCheckDigit(*matrix);
            }
        } else if (const auto* image = std::get_if<ImageObject>(&object.what)) {
            std::filesystem::path path(image->path);
            if (path.is_relative())
                path = s.drawing.folder / path;
            std::string why;
            s.images[i] = readImage(path, why);
            if (!s.images[i])
                throw SheetError(objectName(i, object) + ": " + why);
        }
    }
}

DesignPainter::~DesignPainter() = default;

const ComposedBarcode& DesignPainter::State::composedBarcode(std::size_t index, int gridDpi,
                                                             const FieldFill& fill) {
    const DesignObject& object = design.objects[index];
    const auto& barcode = std::get<BarcodeObject>(object.what);
    std::string value = fill ? fill(barcode.value) : barcode.value;
    std::optional<ComposedBarcode>& last = barcodes[index];
    if (!last || last->value != value || last->grid != gridDpi) {
        PictureInputs wanted;
        wanted.symbology = symbologies[index];
        wanted.value = value;
        wanted.display = barcode.showValue;
        wanted.checksum = barcode.checksum;
        if (symbologies[index].matrix()) {
            wanted.matrixOptions = symbolOptions[index];
            wanted.checksum = false;
        }
        wanted.quietZone = barcode.quietZone;
        wanted.foreground = engineColour(barcode.colour);
        wanted.background = clWhite;
        wanted.barLengthMM = barcode.barHeight;
        // The value in words in proportion to the module, as the makers
        // of scanners' labels print it: 8.25 points at 0.33 mm.
        wanted.valueFont.Name = "Liberation Sans";
        wanted.valueFont.Height =
            -std::clamp(static_cast<int>(std::lround(barcode.xDimension * 25 * 96 / 72)), kMinValuePixels,
                        kMaxValuePixels);
        wanted.heightMM = std::max(1, static_cast<int>(std::lround(barcode.barHeight)));
        const LabelPicture picture = labelPictureFor(wanted, {barcode.xDimension, gridDpi});
        PictureInputs inputs = picture.inputs;
        completeCheckDigit(inputs);
        ComposedPicture composed = composeExact(inputs, text);
        last = ComposedBarcode{value, gridDpi, picture.dpi, std::move(inputs), std::move(composed)};
    }
    const DisplayList& drawing = last->composed.drawing;
    const double pixelMm = kMillimetresPerInch / last->dpi;
    const Frame frame = frameOf(object);
    if (drawing.width * pixelMm > frame.width + kBoxTolerance ||
        drawing.height * pixelMm > frame.height + kBoxTolerance)
        throw SheetError(objectName(index, object) + ": the " + barcode.symbology + " symbol of '" + value +
                         "' is " + formatFigure(drawing.width * pixelMm, 2) + " x " +
                         formatFigure(drawing.height * pixelMm, 2) + " mm; its box is " +
                         formatFigure(frame.width, 2) + " x " + formatFigure(frame.height, 2) +
                         " mm (a smaller X-dimension or bar height, or a larger box)");
    return *last;
}

void DesignPainter::State::paintBarcode(cairo_t* cairo, std::size_t index, double x, double y, int gridDpi,
                                        const FieldFill& fill, const DesignBarcodeSeen& seen) {
    const DesignObject& object = design.objects[index];
    const ComposedBarcode& last = composedBarcode(index, gridDpi, fill);
    if (seen)
        seen(index, last.inputs, last.composed);
    const DisplayList& drawing = last.composed.drawing;
    const double pixelMm = kMillimetresPerInch / last.dpi;
    const double width = drawing.width * pixelMm;
    const double height = drawing.height * pixelMm;
    const Frame frame = frameOf(object);
    cairo_save(cairo);
    enterBox(cairo, object, x, y);
    // Centred in its box, then its corner moved to the nearest dot edge of
    // the page: a quarter turn keeps the grid, so every edge is on it.
    const double u = (frame.width - width) / 2;
    const double v = (frame.height - height) / 2;
    double pageX = points(u);
    double pageY = points(v);
    cairo_user_to_device(cairo, &pageX, &pageY);
    // A device unit is a point on a PDF page and a pixel on a picture.
    double dx = 1;
    double dy = 0;
    cairo_user_to_device_distance(cairo, &dx, &dy);
    const double deviceDot = 72.0 / gridDpi * std::hypot(dx, dy);
    double ux = std::round(pageX / deviceDot) * deviceDot;
    double uy = std::round(pageY / deviceDot) * deviceDot;
    cairo_device_to_user(cairo, &ux, &uy);
    cairo_translate(cairo, ux, uy);
    painter.paint(cairo, drawing, 72.0 / last.dpi);
    cairo_restore(cairo);
}

void DesignPainter::State::paintText(cairo_t* cairo, const DesignObject& object, const TextObject& textObject,
                                     const FieldFill& fill) {
    const std::string content = fill ? fill(textObject.text) : textObject.text;
    const Frame frame = frameOf(object);
    const double pxPerMm = kDesignTextDpi / kMillimetresPerInch;
    const int boxWidth = static_cast<int>(std::floor(frame.width * pxPerMm));
    const int boxHeight = static_cast<int>(std::floor(frame.height * pxPerMm));

    TFont font;
    font.Name = textObject.family;
    font.Bold = textObject.bold;
    font.Italic = textObject.italic;
    font.Color = engineColour(textObject.colour);

    // The paragraphs, each laid out in lines that fit the box's width.
    std::vector<std::string> paragraphs;
    {
        std::size_t start = 0;
        while (true) {
            const std::size_t end = content.find('\n', start);
            std::string line =
                content.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            paragraphs.push_back(std::move(line));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
    const auto layout = [&](double pointSize, bool wrap) {
        font.Height = -std::max(1, static_cast<int>(std::lround(pointSize * kDesignTextDpi / 72.0)));
        std::vector<std::string> lines;
        for (const std::string& paragraph : paragraphs) {
            if (!wrap || text.advance(font, paragraph) <= boxWidth) {
                lines.push_back(paragraph);
                continue;
            }
            // Words to the line while they fit; a word wider than the box
            // alone is broken between characters.
            std::string line;
            std::size_t at = 0;
            while (at < paragraph.size()) {
                std::size_t end = paragraph.find(' ', at);
                if (end == std::string::npos)
                    end = paragraph.size();
                const std::string word = paragraph.substr(at, end - at);
                const std::string tried = line.empty() ? word : line + " " + word;
                if (text.advance(font, tried) <= boxWidth) {
                    line = tried;
                } else {
                    if (!line.empty())
                        lines.push_back(line);
                    line.clear();
                    for (std::size_t c = 0; c < word.size();) {
                        std::size_t next = c + 1;
                        while (next < word.size() && (static_cast<unsigned char>(word[next]) & 0xC0) == 0x80)
                            ++next;
                        const std::string grown = line + word.substr(c, next - c);
                        if (!line.empty() && text.advance(font, grown) > boxWidth) {
                            lines.push_back(line);
                            line = word.substr(c, next - c);
                        } else {
                            line = grown;
                        }
                        c = next;
                    }
                }
                at = end + 1;
            }
            lines.push_back(line);
        }
        return lines;
    };
    double size = textObject.points;
    std::vector<std::string> lines = layout(size, textObject.fit == TextFit::Wrap);
    if (textObject.fit == TextFit::Shrink) {
        const auto fits = [&](const std::vector<std::string>& laid) {
            const TextMetrics m = text.metrics(font);
            if (static_cast<long long>(laid.size()) * m.lineSpacing > boxHeight)
                return false;
            return std::all_of(laid.begin(), laid.end(),
                               [&](const std::string& line) { return text.advance(font, line) <= boxWidth; });
        };
        while (!fits(lines) && size > kMinShrunkPoints) {
            size = std::max(kMinShrunkPoints, size * 0.95);
            lines = layout(size, false);
        }
    }
    const TextMetrics metrics = text.metrics(font);
    // Only the lines that fit the box's height whole are drawn.
    const int lineHeight = std::max(1, metrics.lineSpacing);
    const int textHeight = metrics.ascent + metrics.descent;
    std::size_t shown = 0;
    while (shown < lines.size() && static_cast<long long>(shown) * lineHeight + textHeight <= boxHeight)
        ++shown;
    if (shown == 0)
        return;
    const int blockHeight = static_cast<int>(shown - 1) * lineHeight + textHeight;
    int top = 0;
    if (textObject.verticalAlign == VerticalAlign::Middle)
        top = (boxHeight - blockHeight) / 2;
    else if (textObject.verticalAlign == VerticalAlign::Bottom)
        top = boxHeight - blockHeight;

    DisplayList list;
    list.width = std::max(1, boxWidth);
    list.height = std::max(1, boxHeight);
    for (std::size_t i = 0; i < shown; ++i) {
        DisplayText item;
        item.text = lines[i];
        item.font = font;
        item.width = text.advance(font, lines[i]);
        item.y = top + static_cast<int>(i) * lineHeight;
        if (textObject.align == HorizontalAlign::Centre)
            item.x = (boxWidth - item.width) / 2;
        else if (textObject.align == HorizontalAlign::Right)
            item.x = boxWidth - item.width;
        list.items.emplace_back(std::move(item));
    }
    painter.paint(cairo, list, 72.0 / kDesignTextDpi, false);
}

void DesignPainter::State::paintImage(cairo_t* cairo, std::size_t index, const DesignObject& object) {
    const DesignImage& image = images[index];
    const double width = image.width;
    const double height = image.height;
    if (!(width > 0) || !(height > 0))
        return;
    const Frame frame = frameOf(object);
    // Its proportions kept, as large as the box allows, centred.
    const double scale = std::min(points(frame.width) / width, points(frame.height) / height);
    cairo_translate(cairo, (points(frame.width) - width * scale) / 2,
                    (points(frame.height) - height * scale) / 2);
    if (image.svg) {
        image.svg->draw(cairo, width * scale, height * scale);
        return;
    }
    cairo_scale(cairo, scale, scale);
    cairo_set_source_surface(cairo, image.raster.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_GOOD);
    cairo_paint(cairo);
}

void DesignPainter::State::paintShape(cairo_t* cairo, const DesignObject& object, const ShapeObject& shape) {
    const Frame frame = frameOf(object);
    const double w = points(frame.width);
    const double h = points(frame.height);
    const double line = points(shape.lineWidth);
    // The outline inside the box: the path runs half a line in from it.
    const double inset = line / 2;
    cairo_new_path(cairo);
    switch (shape.kind) {
    case ShapeKind::Box:
        cairo_rectangle(cairo, inset, inset, std::max(0.0, w - line), std::max(0.0, h - line));
        break;
    case ShapeKind::Ellipse:
        cairo_save(cairo);
        cairo_translate(cairo, w / 2, h / 2);
        cairo_scale(cairo, std::max(1e-6, w / 2 - inset), std::max(1e-6, h / 2 - inset));
        cairo_arc(cairo, 0, 0, 1, 0, 2 * std::numbers::pi);
        cairo_restore(cairo);
        break;
    case ShapeKind::Line:
        // A box no higher (or no wider) than the line makes a level (or
        // upright) line through its middle; any other, its diagonal.
        if (h <= line + 1e-9) {
            cairo_move_to(cairo, 0, h / 2);
            cairo_line_to(cairo, w, h / 2);
        } else if (w <= line + 1e-9) {
            cairo_move_to(cairo, w / 2, 0);
            cairo_line_to(cairo, w / 2, h);
        } else {
            cairo_move_to(cairo, 0, 0);
            cairo_line_to(cairo, w, h);
        }
        break;
    }
    if (shape.fill && shape.kind != ShapeKind::Line) {
        setColour(cairo, *shape.fill);
        if (line > 0)
            cairo_fill_preserve(cairo);
        else
            cairo_fill(cairo);
    }
    if (line > 0) {
        setColour(cairo, shape.lineColour);
        cairo_set_line_width(cairo, line);
        cairo_stroke(cairo);
    }
    cairo_new_path(cairo);
}

void DesignPainter::State::paint(cairo_t* cairo, double x, double y, int gridDpi, const FieldFill& fill,
                                 const DesignBarcodeSeen& seen) {
    for (std::size_t i = 0; i < design.objects.size(); ++i) {
        const DesignObject& object = design.objects[i];
        if (std::holds_alternative<BarcodeObject>(object.what)) {
            paintBarcode(cairo, i, x, y, gridDpi, fill, seen);
            continue;
        }
        cairo_save(cairo);
        enterBox(cairo, object, x, y);
        if (const auto* text = std::get_if<TextObject>(&object.what))
            paintText(cairo, object, *text, fill);
        else if (std::holds_alternative<ImageObject>(object.what))
            paintImage(cairo, i, object);
        else
            paintShape(cairo, object, std::get<ShapeObject>(object.what));
        cairo_restore(cairo);
    }
}

void DesignPainter::check(const FieldFill& fill) {
    State& s = *m_state;
    for (std::size_t i = 0; i < s.design.objects.size(); ++i) {
        const DesignObject& object = s.design.objects[i];
        if (std::holds_alternative<BarcodeObject>(object.what))
            s.composedBarcode(i, s.drawing.printerDpi.value_or(kFineGridDpi), fill);
        else if (const auto* text = std::get_if<TextObject>(&object.what); text && fill)
            fill(text->text);
    }
}

void DesignPainter::paint(cairo_t* cairo, double x, double y, const FieldFill& fill,
                          const DesignBarcodeSeen& seen) {
    m_state->paint(cairo, x, y, m_state->drawing.printerDpi.value_or(kFineGridDpi), fill, seen);
}

RasterImage DesignPainter::picture(int dpi, const FieldFill& fill, const DesignBarcodeSeen& seen) {
    const LabelDesign& design = m_state->design;
    const double pixels = dpi / kMillimetresPerInch;
    const long long width = std::llround(design.labelWidth * pixels);
    const long long height = std::llround(design.labelHeight * pixels);
    if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide)
        throw SheetError("a label of " + formatFigure(design.labelWidth, 2) + " x " +
                         formatFigure(design.labelHeight, 2) + " mm at " + std::to_string(dpi) +
                         " dpi is no picture that can be made");
    RasterImage image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.assign(std::size_t(width) * std::size_t(height), 0xFFFFFFFFu);
    Surface surface(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image.pixels.data()),
                                                        CAIRO_FORMAT_RGB24, image.width, image.height,
                                                        image.width * 4));
    cairo_t* cairo = cairo_create(surface.get());
    cairo_scale(cairo, dpi / 72.0, dpi / 72.0);
    try {
        m_state->paint(cairo, 0, 0, dpi, fill, seen);
    } catch (...) {
        cairo_destroy(cairo);
        throw;
    }
    cairo_destroy(cairo);
    cairo_surface_flush(surface.get());
    // cairo leaves the unused top byte as it found it; ours is always set.
    for (std::uint32_t& pixel : image.pixels)
        pixel |= 0xFF000000u;
    return image;
}

}  // namespace halvex
