/*
 * Builds the two table definitions, reads a project file record by record into a TProgramData and
 * the tables, writes it back in the 2.0 layout, and converts between the two units systems.
 * Reading goes through readRecords: each dimensioned number is checked against the factor that
 * would take it to the other units system, so that a later SetUnits on what was read cannot
 * overflow. CreateFromFile resets the tables through Create, empties them, reads, and then grows
 * them back to MinRows even after a read error. SetUnits converts every scalar into a scratch
 * array and checks every table before it stores anything. SaveTo refuses a folder that cannot take
 * the save before QSaveFile writes anything.
 */
#include "DataUnit.h"

#include "ColumnTypes.h"
#include "FileAttributes.h"
#include "FileListLayout.h"
#include "HeldDescriptor.h"
#include "Misc.h"
#include "NumberText.h"
#include "OutputNames.h"
#include "PathText.h"
#include "ShownPath.h"
#include "WordRead.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cmath>

#include <fcntl.h>

QString DefaultProjectFileName()
{
    return QStringLiteral("NewPile.kld");
}

QString FolderOfProject(const QString& fileName)
{
    // Every name a project is opened or saved under is made absolute.
    const QFileInfo info(fileName);
    // A relative name, such as the default "NewPile.kld", yields an empty folder rather than the
    // working directory.
    return info.isAbsolute() ? info.absolutePath() : QString();
}

namespace {

// The table takes ownership of the column; the pointer it returns is cast back to the type just
// made.
TFloatColumn* addFloat(TGridTable& t, const QStringList& captions, const QString& units)
{
    auto c = std::make_unique<TFloatColumn>(&t);
    c->Captions() = captions;
    c->UnitsString = units;
    return static_cast<TFloatColumn*>(t.AddColumn(std::move(c)));
}

TIntColumn* addInt(TGridTable& t, const QStringList& captions, int defaultValue, int minValue, int maxValue)
{
    auto c = std::make_unique<TIntColumn>(&t);
    c->Captions() = captions;
    c->DefaultValue = defaultValue;
    c->MinValue = minValue;
    c->MaxValue = maxValue;
    return static_cast<TIntColumn*>(t.AddColumn(std::move(c)));
}

} // namespace

// The column order is relied on by readRecords and FileText: 0 thickness, 1 sublayer count (an
// int, default 20, range 1 to 40), then 2 velocity, 3 Poisson's ratio, 4 mass density and 5
// damping ratio.
std::unique_ptr<TGridTable> MakeSoilLayerTable()
{
    auto t = std::make_unique<TGridTable>();
    t->Caption = QStringLiteral("Soil Properties");
    t->SetIdentifier(13);
    t->TopLeft = QStringLiteral("Layer");
    t->HardwiredButton = true;
    t->SetRowGroup(1);
    t->SetMinRows(1);
    t->MaxRows = kMaxLayerRows;
    addFloat(*t, {QStringLiteral("Layer "), QStringLiteral("thickness")}, QStringLiteral("L"));
    addInt(*t, {QStringLiteral("Number of "), QStringLiteral("sublayers")}, 20, 1, 40);
    addFloat(*t, {QStringLiteral("Shear Wave "), QStringLiteral("Velocity")}, QStringLiteral("L/F5"));
    addFloat(*t, {QStringLiteral("Poisson's "), QStringLiteral("ratio")}, QString());
    addFloat(*t, {QStringLiteral("Mass density"), QString()}, QStringLiteral("F4/L^3"));
    addFloat(*t, {QStringLiteral("Damping "), QStringLiteral("ratio")}, QString());
    return t;
}

// Column 0 holds X and column 1 holds Y, both length values; readRecords and FileText use these
// indexes.
std::unique_ptr<TGridTable> MakePileCoordinateTable()
{
    auto t = std::make_unique<TGridTable>();
    t->Caption = QStringLiteral("Pile Coordinates");
    t->SetIdentifier(0);
    t->HardwiredButton = true;
    t->SetRowGroup(1);
    t->SetMinRows(1);
    t->MaxRows = kMaxPiles;
    addFloat(*t, {QStringLiteral("X-Coord.")}, QStringLiteral("L"));
    addFloat(*t, {QStringLiteral("Y-Coord.")}, QStringLiteral("L"));
    return t;
}

namespace {

// The reader's message form for a word that it refuses, at the word just read.
[[noreturn]] void refuseItem(const TWordReader& reader, const QString& expected)
{
    // LineIndex is counted from 0, so 1 is added to it; WordIndex already points past the word
    // just read, so it serves as that word's item number counted from 1.
    throw EInOutError(QStringLiteral("Error on Line %1 Item %2\r%3")
                          .arg(reader.LineIndex() + 1)
                          .arg(reader.WordIndex())
                          .arg(expected));
}

int readCount(TWordReader& reader, int maximum, const QString& expected)
{
    // The range is inclusive on both ends: with a maximum of 1000, both 0 and 1000 pass and 1001
    // or -1 is refused.
    const int n = reader.ReadInteger();
    if (n < 0 || n > maximum)
        refuseItem(reader, expected);
    return n;
}

void setFloat(TGridTable& t, int col, int row, Extended value)
{
    t.Cells(col, row)->SetFloat(value);
}

// The factors of force, length and mass from one units system to the other.
struct UnitFactors {
    Extended F, L, M;
};

// The factors take values into the units system `units`. For example, factorsTo(2).L is
// 1/39.37007874, so 39.37007874 in becomes 1 m; any other value gives the reverse factors.
UnitFactors factorsTo(int units)
{
    // Force lbs/kN, length in/m, mass lb-sec2/in / Mg.
    if (units == 2)
        return {1.0L / 224.8089237L, 1.0L / 39.37007874L, 1.0L / 5.7101483L};
    return {224.8089237L, 39.37007874L, 5.7101483L};
}

struct Conversion {
    Extended* field;
    Extended factor;
};

// The dimensioned scalars of a project and their factors; the others
// (Poisson's ratio, damping ratios, frequencies, counts) keep their values.
std::array<Conversion, 9> scalarConversions(TProgramData& d, const UnitFactors& u)
{
    // Each factor follows the dimension of its field: a modulus is force per area, so F/(L·L); an
    // inertia is a length to the fourth power; a density is mass per volume.
    const Extended F = u.F, L = u.L, M = u.M;
    return {{
        {&d.PileModulus, F / (L * L)}, {&d.PileInertia, L * L * L * L}, {&d.PileArea, L * L},
        {&d.PileRadius, L},            {&d.PileDensity, M / (L * L * L)}, {&d.PileLength, L},
        {&d.BasematMass, M},           {&d.SuperstructureMass, M},       {&d.HorizontalSpring, F / L},
    }};
}

// The next number, refused (with its line and item) when the project could
// not be converted to the other units system: a value beyond the range of
// the conversion would make every later units change fail.
Extended readConvertible(TWordReader& reader, Extended factor)
{
    const Extended value = reader.ReadFloat();
    // The product is checked, not the value: a number that is finite in the file's units but
    // overflows once multiplied by the factor is refused. The value is stored unconverted.
    if (!std::isfinite(value * factor))
        refuseItem(reader,
                    QStringLiteral("A number within the range of the units conversion was expected but not found."));
    return value;
}

// Reads a scalar field of data with the factor that belongs to it.
void readScalar(TWordReader& reader, TProgramData& data, Extended& field, const UnitFactors& toOther)
{
    // A field that is not in the conversion table, such as PilePoisson or PileDamping, keeps the
    // factor 1, so only the finiteness of its own value is checked.
    Extended factor = 1.0L;
    for (const Conversion& c : scalarConversions(data, toOther))
        if (c.field == &field)
            factor = c.factor;
    field = readConvertible(reader, factor);
}

// Reads a float cell with the factor of its column's unit expression.
void readCell(TWordReader& reader, TGridTable& t, int col, int row, int units)
{
    const auto* column = dynamic_cast<const TFloatColumn*>(t.Columns(col));
    // A column that is not a float column gets the factor 1. The factor runs from the file's units
    // to the other system.
    const Extended factor = column ? UnitsFactor(units, 3 - units, column->UnitsString) : 1.0L;
    setFloat(t, col, row, readConvertible(reader, factor));
}

// True when every float cell of t can be converted to units.
bool tableConvertible(const TGridTable& t, int units)
{
    // When the units are the same, nothing is converted, so no cell can overflow.
    if (t.Units() == units)
        return true;
    for (int col = 0; col < t.ColumnCount(); ++col) {
        const auto* column = dynamic_cast<const TFloatColumn*>(t.Columns(col));
        if (!column)
            continue;
        const Extended factor = UnitsFactor(t.Units(), units, column->UnitsString);
        for (int row = 0; row < t.RowCount(); ++row)
            if (!std::isfinite(column->GetFloat(row) * factor))
                return false;
    }
    return true;
}

// A file that goes on after its last record is not of the layout it was
// read in (a 2.0 file read as 1.0, or the reverse).
void refuseWordsLeft(const TWordReader& reader, bool layout20)
{
    for (int i = reader.LineIndex(); i < reader.LineCount(); ++i) {
        // Checking starts at the reader's next unread word on its current line and covers every
        // word on each later line. The item number is counted from 1.
        const int from = i == reader.LineIndex() ? reader.WordIndex() : 0;
        if (reader.Line(i).Words.size() > from)
            throw EInOutError(QStringLiteral("Error on Line %1 Item %2\rMore was found after the last record: this is "
                                             "not a project file of the Keldor %3 layout.")
                                  .arg(i + 1)
                                  .arg(from + 1)
                                  .arg(layout20 ? QStringLiteral("2.0") : QStringLiteral("1.0")));
    }
}

// Reads records 2 to 10 into data and the tables, in file order.
void readRecords(TWordReader& reader, bool layout20, TProgramData& data, ProjectTables& tables)
{
    data.Title = reader.ReadLine();
    // SetUnits runs while the tables are still empty and the scalars are the defaults of Create,
    // so only the units change. A value outside 1..2 is clamped, and every later number is stored
    // in those units.
    data.SetUnits(reader.ReadInteger(), tables);
    const int units = data.Units;
    // These factors serve only to check that each scalar can be converted later.
    const UnitFactors toOther = factorsTo(3 - units);

    TGridTable& d = tables.D();
    const int layers = readCount(reader, kMaxLayerRows,
                                 QStringLiteral("A layer count from 0 to %1 was expected but not found.").arg(kMaxLayerRows));
    d.SetRowCount(layers);
    for (int row = 0; row < layers; ++row) {
        // Each layer record gives the sublayer count first, then columns 0, 2, 3, 4 and 5, the
        // same order FileText writes.
        d.Cells(1, row)->SetInt(reader.ReadInteger());
        readCell(reader, d, 0, row, units);
        for (int col = 2; col <= 5; ++col)
            readCell(reader, d, col, row, units);
    }

    readScalar(reader, data, data.PileModulus, toOther);
    readScalar(reader, data, data.PileInertia, toOther);
    readScalar(reader, data, data.PileArea, toOther);
    readScalar(reader, data, data.PilePoisson, toOther);
    readScalar(reader, data, data.PileRadius, toOther);
    readScalar(reader, data, data.PileDensity, toOther);
    readScalar(reader, data, data.PileDamping, toOther);
    readScalar(reader, data, data.PileLength, toOther);

    TGridTable& piles = tables.PileCoord();
    // The 2.0 layout lists each pile by its coordinates. The 1.0 layout gives a grid: an X count
    // and spacing, then a Y count and spacing.
    if (layout20) {
        const int count = readCount(
            reader, kMaxPiles, QStringLiteral("A pile count from 0 to %1 was expected but not found.").arg(kMaxPiles));
        piles.SetRowCount(count);
        for (int row = 0; row < count; ++row) {
            readCell(reader, piles, 0, row, units);
            readCell(reader, piles, 1, row, units);
        }
    } else {
        const QString gridError =
            QStringLiteral("A pile grid of 0 to %1 piles was expected but not found.").arg(kMaxPiles);
        const int countX = readCount(reader, kMaxPiles, gridError);
        const Extended spacingX = readConvertible(reader, UnitsFactor(units, 3 - units, QStringLiteral("L")));
        const int countY = readCount(reader, kMaxPiles, gridError);
        // The product is taken in long long, so two counts that are each valid cannot overflow an
        // int before the total is compared with kMaxPiles.
        if (static_cast<long long>(countX) * countY > kMaxPiles)
            refuseItem(reader, gridError);
        const Extended spacingY = readConvertible(reader, UnitsFactor(units, 3 - units, QStringLiteral("L")));
        piles.SetRowCount(countX * countY);
        int row = 0;
        // X varies fastest. With countX 2, countY 2, spacingX 3 and spacingY 4, the rows are
        // (0,0), (3,0), (0,4), (3,4).
        for (int k = 0; k < countY; ++k)
            for (int i = 0; i < countX; ++i, ++row) {
                setFloat(piles, 0, row, i * spacingX);
                setFloat(piles, 1, row, k * spacingY);
            }
    }

    readScalar(reader, data, data.BasematMass, toOther);
    readScalar(reader, data, data.SuperstructureMass, toOther);
    readScalar(reader, data, data.HorizontalSpring, toOther);
    readScalar(reader, data, data.StructureDamping, toOther);
    // The frequency values are read with no conversion check, because a units change leaves them
    // as they are.
    data.FrequencyCount = reader.ReadInteger();
    data.InitialFrequency = reader.ReadFloat();
    data.FrequencyIncrement = reader.ReadFloat();
    // This runs last, so a file of the other layout is refused only after every record has been
    // read.
    refuseWordsLeft(reader, layout20);
}

} // namespace

// ------------------------------------------------------------ ProjectTables

ProjectTables::ProjectTables() : m_soilLayers(MakeSoilLayerTable()), m_pileCoord(MakePileCoordinateTable())
{
    // A new set of tables starts with MinRows rows of defaults, as after Create.
    ResetRows();
}

ProjectTables::~ProjectTables() = default;

bool ProjectTables::IsModified() const
{
    const auto tables = All();
    // The project counts as modified when either table is.
    return std::any_of(tables.begin(), tables.end(), [](const TGridTable* t) { return t->IsModified(); });
}

void ProjectTables::ClearModified()
{
    for (TGridTable* t : All())
        t->SetModified(false);
}

void ProjectTables::ResetRows()
{
    for (TGridTable* t : All()) {
        // Emptying first means every row left afterwards is made anew, not kept from before.
        t->SetRowCount(0);
        t->SetRowCount(t->MinRows());
    }
}

void ProjectTables::GrowToMinRows()
{
    // Tables with more rows than MinRows keep all of them; after a read error, only missing rows
    // are added.
    for (TGridTable* t : All())
        if (t->RowCount() < t->MinRows())
            t->SetRowCount(t->MinRows());
}

// -------------------------------------------------------------- TProgramData

TProgramData::TProgramData() : FileName(DefaultProjectFileName()), Title(QStringLiteral("New Pile")) {}

std::unique_ptr<TProgramData> TProgramData::Create(ProjectTables& tables)
{
    auto data = std::make_unique<TProgramData>();
    // The rows go first: the old project's values may be beyond what a
    // units change can hold, the new defaults never are.
    tables.ResetRows();
    // TGridTable::SetUnits is called directly, not TProgramData::SetUnits, to match the Units
    // value of 1 that the new data object starts with.
    for (TGridTable* t : tables.All())
        t->SetUnits(1);
    tables.ClearModified();
    return data;
}

std::unique_ptr<TProgramData> TProgramData::CreateFromFile(const QString& path, bool layout20, ProjectTables& tables,
                                                           QString& readError)
{
    auto data = Create(tables);
    data->FileName = path;
    // The rows made by Create are dropped, so the tables hold only rows read from the file.
    for (TGridTable* t : tables.All())
        t->SetRowCount(0);
    // An empty readError after the try block means the whole file was read.
    readError.clear();
    try {
        TWordReader reader(path);
        readRecords(reader, layout20, *data, tables);
    } catch (const EInOutError& e) {
        // Only EInOutError is caught: the values read before the error stay in data and the
        // tables.
        readError = e.Message();
    }
    // A file that stops within the layer records still leaves each table with at least MinRows
    // rows. ClearModified then keeps a freshly opened project from counting as changed.
    tables.GrowToMinRows();
    tables.ClearModified();
    return data;
}

QString SingleLineTitle(const QString& title)
{
    QString line = title;
    for (QChar& c : line) {
        // Other_Control covers CR, LF and tab. Each such character is replaced one for one, so the
        // title keeps its length.
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            c = u' ';
    }
    return line;
}

QByteArray TProgramData::FileText(const ProjectTables& tables) const
{
    const QString eol = QStringLiteral("\r\n");
    const QChar blank = u' ';
    QString text;
    text += SingleLineTitle(Title) + eol;
    // The units record ends with a blank before the line end.
    text += QString::number(Units) + blank + eol;

    const TGridTable& d = tables.D();
    text += QString::number(d.RowCount()) + eol;
    for (int row = 0; row < d.RowCount(); ++row) {
        text += QString::number(d.Cells(1, row)->GetInt());
        // The order mirrors readRecords: the sublayer count (column 1), then the float columns.
        for (int col : {0, 2, 3, 4, 5})
            text += blank + fileNumberText(d.Cells(col, row)->GetFloat());
        text += eol;
    }

    QStringList pile;
    for (Extended v : {PileModulus, PileInertia, PileArea, PilePoisson, PileRadius, PileDensity, PileDamping})
        pile << fileNumberText(v);
    text += pile.join(blank) + eol;
    text += fileNumberText(PileLength) + eol;

    const TGridTable& piles = tables.PileCoord();
    // An explicit pile count is written, so the file always takes the 2.0 layout, never a 1.0
    // grid.
    text += QString::number(piles.RowCount()) + eol;
    for (int row = 0; row < piles.RowCount(); ++row)
        text += fileNumberText(piles.Cells(0, row)->GetFloat()) + blank + fileNumberText(piles.Cells(1, row)->GetFloat())
                + blank + eol;

    text += fileNumberText(BasematMass) + blank + fileNumberText(SuperstructureMass) + blank
            + fileNumberText(HorizontalSpring) + blank + fileNumberText(StructureDamping) + eol;
    text += QString::number(FrequencyCount) + blank + fileNumberText(InitialFrequency) + blank
            + fileNumberText(FrequencyIncrement) + eol;
    // Each record ends with CR LF, and the text is encoded as UTF-8.
    return text.toUtf8();
}

void TProgramData::Save(const ProjectTables& tables) const
{
    SaveTo(FileName, tables);
}

void TProgramData::SaveTo(const QString& path, const ProjectTables& tables) const
{
    // The lambda only builds the exception; each caller throws it.
    const auto failure = [&](const QString& reason) {
        return EInOutError(
            QStringLiteral("The project file %1 could not be saved.\r%2").arg(ShownPath(path), reason));
    };
    if (HoldsNameNotText(path)) {
        QString reason = NameNotTextReason();
        // The reason's first letter is capitalized and a period closes it, so it reads as a
        // sentence after the heading.
        reason[0] = reason[0].toUpper();
        throw failure(reason + u'.');
    }
    const QFileInfo info(path);
    // A missing folder is reported by name, not by the error text of a failed open.
    if (!info.absoluteDir().exists())
        throw failure(
            QStringLiteral("The folder %1 does not exist.").arg(ShownPath(info.absolutePath())));
    // A folder marked append-only or immutable takes no rename over a file,
    // and lets go of no file made in it: the save's temporary file would
    // stay beside the project. Refused before anything is written.
    if (const kd::HeldDescriptor folder(
            ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        folder.isOpen())
        if (const QString marked = AttributeProblem(folder.get()); !marked.isEmpty())
            throw failure(QStringLiteral("The folder %1 is %2: no file in it can be saved anew.")
                              .arg(ShownPath(info.absolutePath()), marked));
    const QByteArray text = FileText(tables);
    QSaveFile file(path);
    // Where no temporary file can be made beside it (a read-only folder
    // holding a writable file), the file is written in place.
    file.setDirectWriteFallback(true);
    // Unbuffered, so that a short write shows at write() and never reaches commit().
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw failure(file.errorString());
    // On a short write, cancelWriting drops the temporary file, so the old project file stays as
    // it was.
    if (file.write(text) != text.size()) {
        const QString message = file.errorString();
        file.cancelWriting();
        throw failure(message);
    }
    // commit puts the new file at path; until it succeeds, the old file is untouched.
    if (!file.commit())
        throw failure(file.errorString());
}

void TProgramData::SetUnits(int units, ProjectTables& tables)
{
    // For example, 0 becomes 1 and 5 becomes 2, so that only the two known systems are used.
    units = std::clamp(units, 1, 2);
    if (units == Units)
        return;
    // The factors run from the current units to the target units.
    const auto conversions = scalarConversions(*this, factorsTo(units));
    // Every value is converted before any is stored, so that an overflow changes nothing.
    Extended converted[std::size(conversions)];
    for (std::size_t i = 0; i < std::size(conversions); ++i) {
        converted[i] = *conversions[i].field * conversions[i].factor;
        if (!std::isfinite(converted[i]))
            throw EInvalidOp();
    }
    const auto all = tables.All();
    // Every table is checked before any of them changes units, so a refusal here leaves everything
    // as it was.
    for (const TGridTable* t : all)
        if (!tableConvertible(*t, units))
            throw EInvalidOp();
    const int oldUnits = Units;
    for (std::size_t t = 0; t < all.size(); ++t) {
        try {
            all[t]->SetUnits(units);
        } catch (...) {
            // The tables already switched are set back to oldUnits. The scalars and Units are not
            // yet changed, so the rethrow leaves the project consistent.
            for (std::size_t back = 0; back < t; ++back)
                all[back]->SetUnits(oldUnits);
            throw;
        }
    }
    // The scalars are stored only after every table has taken the new units.
    for (std::size_t i = 0; i < std::size(conversions); ++i)
        *conversions[i].field = converted[i];
    Units = units;
}

QString ChangeFileExt(const QString& path, const QString& ext)
{
    // The conversion goes through std::string using toStdString and fromStdString.
    return QString::fromStdString(kd::changeFileExtension(path.toStdString(), ext.toStdString()));
}

QByteArray FileListText(const QString& projectPath)
{
    // The path is passed in the local file-name encoding, so the list carries the same bytes the
    // file system uses.
    return QByteArray::fromStdString(kd::fileListText(QFile::encodeName(projectPath).toStdString()));
}

QByteArray FileListText(const QString& projectPath, const QString& outputFolder)
{
    const std::string project = QFile::encodeName(projectPath).toStdString();
    // The project's output names are placed in outputFolder rather than beside the project, and
    // the list is built from those names.
    return QByteArray::fromStdString(
        kd::fileListText(project, kd::outputNamesIn(QFile::encodeName(outputFolder).toStdString(), project)));
}
