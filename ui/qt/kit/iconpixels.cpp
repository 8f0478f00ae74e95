// Build tool: writes the window icon's PNG pictures out as C++ arrays of
// 0xAARRGGBB pixels, so that the window program shows its icon without Qt's
// image reader, which loads every image-format plug-in before it decodes a
// PNG: milliseconds at every start for five small pictures.
// Usage: iconpixels OUTPUT.cpp PICTURE.png...
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: iconpixels OUTPUT.cpp PICTURE.png...\n");
        return 2;
    }
    QString code;
    QTextStream out(&code);
    out << "// Made by iconpixels from the PNG pictures of the icon; not edited by hand.\n"
           "#include \"ui/qt/kit/iconpixels.h\"\n\nnamespace vostrel {\n\nnamespace {\n";
    QString table;
    for (int i = 2; i < argc; ++i) {
        const QImage image = QImage(QString::fromLocal8Bit(argv[i])).convertToFormat(QImage::Format_ARGB32);
        if (image.isNull()) {
            std::fprintf(stderr, "iconpixels: cannot read %s\n", argv[i]);
            return 1;
        }
        out << "constexpr unsigned kPicture" << i << "[] = {";
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                out << (x % 8 ? " " : "\n    ") << "0x" << QString::number(line[x], 16) << "u,";
        }
        out << "\n};\n";
        table += QStringLiteral("    {%1, %2, kPicture%3},\n").arg(image.width()).arg(image.height()).arg(i);
    }
    out << "\n} // namespace\n\nconst std::array<TIconPixels, " << argc - 2 << "> kIconPixels = {{\n"
        << table << "}};\n\n} // namespace vostrel\n";
    out.flush();
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(code.toUtf8()) < 0) {
        std::fprintf(stderr, "iconpixels: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
