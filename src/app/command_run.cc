#include "app/command_run.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>

#include "app/command_arguments.h"
#include "app/command_line.h"
#include "app/driver.h"
#include "extract/layer_guess.h"
#include "extract/restart_files.h"
#include "files/file_start.h"
#include "format/file_shape.h"
#include "report/messages.h"
#include "report/statements.h"
#include "report/units.h"

namespace finalcon {
namespace {

// A refusal of the command line's own, before or after the extraction: the text of the line
// about `file` and its severity.
struct Refusal {
  std::string file;
  std::string text;
  Severity severity;
  int status = 0;  // when not 0, the exit status in place of the severity's
};

// `text` with each line ended as the platform's text is.
std::string platform_lines(std::string_view text) {
  std::string lines;
  for (char c : text) {
    if (c == '\n') {
      lines += kTextLineEnd;
    } else {
      lines += c;
    }
  }
  return lines;
}

// Writes `text` whole to `stream`; false when it cannot.
bool write_all(Streams& streams, Stream stream, std::string_view text) {
  while (!text.empty()) {
    const PlatformResult written = streams.write(stream, text.data(), text.size());
    if (written.error != 0 || written.value <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written.value));
  }
  return true;
}

class CommandRun {
 public:
  CommandRun(const CommandArguments& arguments, Streams& streams, Disk& disk,
             Interrupts* interrupts)
      : a_(arguments),
        streams_(streams),
        disk_(disk),
        interrupts_(interrupts),
        input_unit_(disk, unit::kInputFile),
        output_unit_(disk, unit::kOutputFile, interrupts) {}

  int run() {
    guarded([&] { extract(); });
    const EndingReport report = [this](const Failure& failure) { report_failure(failure); };
    guarded([&] { input_unit_.finish(report); });
    // The restart file takes the output's place only at the end of a run that nothing failed in.
    guarded([&] { output_unit_.finish(report, failed_ ? RunEnd::kFailed : RunEnd::kNormal); });
    finish_layer_files(report);
    // The warnings and the line of a restart file that is complete: none after a failure.
    if (status_ == 0 && written_) {
      for (const std::string& warning : result_.warnings) {
        error_line(program_warning_line(a_.output, warning));
        raise(kRestartWarningSeverity);
      }
      if (!a_.quiet && !write_all(streams_, Stream::kOutput, written_text())) {
        error_line(program_line("standard output", "cannot be written"));
        raise(kConsoleFailureSeverity);
      }
    }
    return status_;
  }

 private:
  template <typename Step>
  void guarded(Step&& step) {
    try {
      step();
    } catch (const Failure& failure) {
      report_failure(failure);
    } catch (const Refusal& refusal) {
      failed_ = true;
      error_line(program_line(refusal.file, refusal.text));
      if (refusal.status != 0) {
        status_ = std::max(status_, refusal.status);
      } else {
        raise(refusal.severity);
      }
    } catch (const std::bad_alloc&) {
      unchecked(command_text::kNotEnoughMemory);
    } catch (const std::length_error&) {
      unchecked(command_text::kNotEnoughMemory);
    } catch (...) {
      unchecked(command_text::kInternalFailure);
    }
  }

  void extract() {
    const PathInfo info = disk_.query(a_.input);
    const bool double_given = a_.layout == LayoutName::kDouble;
    // What IN's start must tell: the style (of a classic file), the grid, the layer count.
    const bool tells = (!a_.style && !double_given) || !a_.grid || !a_.layers;
    Style style = double_given ? Style::kRaw : a_.style.value_or(Style::kRecordFramed);
    LayerGrid grid = a_.grid.value_or(LayerGrid{});
    std::int32_t layers = a_.layers.value_or(1);
    // The start of IN may tell another.
    layout_ = double_given ? Layout::kDoubleStream : layout_of(style);
    if (info.exists && info.kind == FileKind::kDirectory) {
      throw Refusal{a_.input, std::string(command_text::kInputIsADirectory),
                    message::kDirectory.severity};
    }
    if (tells && info.exists && info.kind != FileKind::kRegular) {
      throw Refusal{a_.input, std::string(not_regular_text()), Severity::kError};
    }
    // A missing input is reported by its open below, as the dialogue reports it. A layout given
    // is checked against the start of a regular IN even with the grid and layer count given.
    if ((tells || a_.layout) && info.exists && info.kind == FileKind::kRegular) {
      FileStart start(disk_, unit::kInputFile);
      require(start.open(a_.input), statement::kOpenInput);
      look_at_start(start, info.length, style, grid);
      if (!a_.layers && !empty_) {
        const PairShape shape = {layout_, grid.columns, grid.rows, 0,
                                 static_cast<std::int64_t>(layer_bytes_of(layout_, grid))};
        layers = first_time_layers(
            [&](void* data, std::size_t size, std::int64_t offset) {
              std::size_t got = 0;
              return start.read_at(data, size, offset, got).ok() && got == size;
            },
            info.length, shape);
      }
    }
    grid_ = grid;
    initial_ = !is_classic(layout_) || a_.for_double;
    if (a_.layered && !initial_) {
      throw Refusal{a_.input, std::string(command_text::kLayeredOfClassic), Severity::kError,
                    command_text::kNotApplyingStatus};
    }
    if (initial_) {
      extract_initial(style, grid, layers);
      return;
    }
    input_unit_.open_path(a_.input, style, statement::kOpenInput, IfMissing::kFail);
    // The model's own file is never the output: the run would replace what it reads.
    output_unit_.open_path(a_.output, style, statement::kOpenOutput, IfMissing::kCreate,
                           &input_unit_);
    result_ = run_extraction(input_unit_, output_unit_, {grid.columns, grid.rows, layers},
                             ScanMode::kAuto, a_.layers ? Layers::kGiven : Layers::kFromFile);
    switch (result_.end) {
      case ExtractionEnd::kWritten:
        written_ = true;
        return;
      case ExtractionEnd::kInconsistent:
        throw Refusal{a_.input, misfit_text() + hint(), message::kInconsistency.severity};
      case ExtractionEnd::kMemoryShortage:
        throw Refusal{a_.input, shortage_text(layers), message::kMemoryShortage.severity};
    }
  }

  // The style and grid that IN's start gives, for those not given (format/file_shape.h, the
  // tools' rule); kept for the hint after a failure.
  void look_at_start(FileStart& start, std::int64_t length, Style& style, LayerGrid& grid) {
    std::byte head[kShapeHeadBytes];
    std::size_t got = 0;
    require(start.read_at(head, sizeof head, 0, got), statement::kReadLayerHeader);
    const std::span<const std::byte> bytes(head, got);
    found_ = shape_of(
        bytes, [&](std::uint64_t wanted) { return static_cast<std::uint64_t>(length) >= wanted; },
        [&](std::uint64_t offset, std::span<std::byte> into) {
          std::size_t read = 0;
          return start.read_at(into.data(), into.size(), static_cast<std::int64_t>(offset), read)
                     .ok() &&
                 read == into.size();
        });
    if (found_->found == ShapeFound::kEmpty) {
      empty_ = true;  // the scan says so at its first header read
      return;
    }
    std::optional<LayerGrid> first;
    const bool told = found_->found == ShapeFound::kShape;
    const bool double_stream = told && !is_classic(found_->shape.layout);
    const bool classic = told && is_classic(found_->shape.layout);
    // A layout given that the start does not hold is refused as a style that does not fit.
    if ((a_.layout == LayoutName::kDouble && classic) ||
        (a_.layout == LayoutName::kClassic && double_stream)) {
      const std::string_view text =
          classic ? command_text::kClassicNamedDouble : command_text::kDoubleNamedClassic;
      throw Refusal{a_.input, std::string(text) + "; " + looks_text(found_->shape, "--style"),
                    message::kInconsistency.severity};
    }
    if (double_stream || a_.layout == LayoutName::kDouble) {
      // A record style is a classic file's: given for a double stream, it is a mistake.
      if (a_.style) {
        throw Refusal{a_.input, std::string(command_text::kStyleOfDoubleStream), Severity::kError,
                      command_text::kNotApplyingStatus};
      }
      layout_ = Layout::kDoubleStream;
      style = Style::kRaw;
      first = double_stream ? std::optional(found_->shape.grid)
                            : first_grid(bytes, Layout::kDoubleStream);
    } else if (a_.style) {
      layout_ = layout_of(style);
      first = first_grid(bytes, style);
    } else if (classic) {
      style = record_style(found_->shape.layout);
      layout_ = found_->shape.layout;
      first = found_->shape.grid;
    } else {
      // Named classic, the file can only be given a style; else a double stream's layout too.
      throw Refusal{a_.input,
                    a_.layout == LayoutName::kClassic ? unknown_style_text("--style")
                                                      : unknown_layout_text("--style"),
                    Severity::kError};
    }
    if (a_.grid) return;
    if (!first) {
      const std::string_view text =
          is_classic(layout_) ? command_text::kGridNotTold : command_text::kStreamGridNotTold;
      throw Refusal{a_.input, std::string(text) + hint(), Severity::kError};
    }
    grid = *first;
  }

  // The refusal of an IN that is no regular file, whose start would be read: what to give to
  // read it as it comes, in the layout given.
  std::string_view not_regular_text() const {
    if (a_.layout == LayoutName::kDouble) return command_text::kNotRegularDoubleInput;
    if (a_.layout == LayoutName::kClassic || a_.style) return command_text::kNotRegularClassicInput;
    return command_text::kNotRegularInput;
  }

  // "; the file looks record-framed (--style 1) with 20 x 30 cells" where a style or a grid was
  // given that the start of IN does not seem to hold (the tools' hint).
  std::string hint() const {
    if ((!a_.style && !a_.grid) || !found_ || found_->found != ShapeFound::kShape ||
        !is_classic(found_->shape.layout)) {
      return {};
    }
    const FileShape& shape = found_->shape;
    if ((a_.style && *a_.style != record_style(shape.layout)) ||
        (a_.grid && *a_.grid != shape.grid)) {
      return "; " + looks_text(shape, "--style");
    }
    return {};
  }

  std::string misfit_text() const {
    const Misfit& m = result_.misfit;
    const LayerGrid read = grid_of(m.read, layout_);
    if (read != grid_) {
      return misfit_grid_text(m.place, read.columns, read.rows, grid_.columns, grid_.rows,
                              a_.grid.has_value());
    }
    return misfit_layer_text(m.place, layer_of(m.read, layout_), a_.layers.value_or(0));
  }

  std::string shortage_text(std::int32_t layers) const {
    const Misfit& m = result_.misfit;
    if (m.place.pair > 0) {
      return layer_beyond_memory_text(m.place, m.header.layer_index, grid_.columns, grid_.rows);
    }
    std::uint64_t values = 0;
    const bool beyond = !grid_value_count(grid_.columns, grid_.rows, layers, values);
    return grid_too_large_text(layers, grid_.columns, grid_.rows, beyond);
  }

  std::string written_text() const {
    if (initial_) {
      const StreamSavedResult headers = {written_header_.kstp,
                                         written_header_.kper,
                                         period_time(written_header_),
                                         total_time(written_header_),
                                         {}};
      const std::vector<std::string> names = restart_file_names(
          a_.output, a_.layered ? RestartForm::kInitialLayered : RestartForm::kInitialRecord,
          result_.layer_count);
      return platform_lines(initial_written_line(names, result_.layer_count, grid_.columns,
                                                 grid_.rows, headers, result_.pairs, a_.input) +
                            "\n" + griddata_block(names, a_.layered));
    }
    const LayerHeader& h = result_.last;
    const SavedResult headers = {
        transport_step(h), time_step(h), stress_period(h), saved_time(h), {}};
    return written_line(a_.output, result_.layer_count, grid_.columns, grid_.rows, headers,
                        result_.pairs, a_.input) +
           std::string(kTextLineEnd);
  }

  // The command line's words for a failure of the file layer (or of a platform call on a file).
  void report_failure(const Failure& failure) {
    failed_ = true;
    const FailureCause& cause = failure.cause;
    const bool output = cause.unit == unit::kOutputFile;
    const std::string& file = output ? (output_name_.empty() ? a_.output : output_name_) : a_.input;
    std::string text;
    switch (cause.status) {
      case read_status::kEndOfFile:
        text = cause.place.pair == 0 ? std::string("the file ends before the scan's end")
               : empty_ || (cause.place.pair == 1 && !cause.place.values && input_is_empty())
                   ? std::string(command_text::kEmpty)
                   : ends_inside_text(cause.place);
        break;
      case read_status::kEndOfRecord:
        text = short_record_text(cause.place, grid_.columns, grid_.rows);
        break;
      case read_status::kDirectory:
        text = output ? command_text::kOutputIsADirectory : command_text::kInputIsADirectory;
        break;
      case read_status::kTerminalDevice:
        text = command_text::kNotRegularForFramed;
        break;
      case read_status::kPermission:
        text = output ? command_text::kReadOnly : command_text::kNotReadable;
        break;
      case read_status::kPlatform:
        text = platform_call_text(cause.operation, cause.platform_text, output);
        break;
      default:
        text = lower_case_first(cause.words.empty() ? failure.message : std::string(cause.words));
        break;
    }
    if (!output) text += hint();
    error_line(program_line(file, text));
    raise(failure.severity);
  }

  // Whether IN held no byte, where its first header cannot be read whole: a regular file by its
  // length (the scans of a regular file read it by other roads than the unit), a pipe or a device
  // by the bytes the unit took from it (its length is no answer).
  bool input_is_empty() {
    if (input_unit_.is_regular_file()) return disk_.query(a_.input).length == 0;
    return input_unit_.read_offset() == 0;
  }

  static std::string lower_case_first(std::string text) {
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') {
      text[0] = static_cast<char>(text[0] - 'A' + 'a');
    }
    return text;
  }

  void unchecked(std::string_view text) {
    failed_ = true;
    error_line(program_line(text));
    raise(kUncheckedFailureSeverity);
  }

  void error_line(const std::string& line) {
    // Standard error is the last road a report has; a failure to write it cannot be reported.
    write_all(streams_, Stream::kError, line + std::string(kTextLineEnd));
  }

  void raise(Severity severity) { status_ = std::max(status_, static_cast<int>(severity)); }

  // The double-precision initial-concentration form (initial_): the extraction of an input of
  // layout_ (a double stream, or a classic file with --for mf6), written by the Extraction's own
  // write-outs as one record to OUT or as one file per layer. The layer files are all written and
  // closed before the first is put in its place (finish_layer_files).
  void extract_initial(Style style, const LayerGrid& grid, std::int32_t layers) {
    input_unit_.open_path(a_.input, style, statement::kOpenInput, IfMissing::kFail);
    if (!a_.layered) {
      output_unit_.open_path(a_.output, Style::kRaw, statement::kOpenOutput, IfMissing::kCreate,
                             &input_unit_);
    }
    Extraction extraction(input_unit_, layout_, {grid.columns, grid.rows, layers}, ScanMode::kAuto,
                          a_.layers ? Layers::kGiven : Layers::kFromFile);
    if (!extraction.reserve()) {
      throw Refusal{a_.input, shortage_text(layers), message::kMemoryShortage.severity};
    }
    const ScanEnd scanned = extraction.scan();
    result_.pairs = extraction.pairs_read();
    if (scanned != ScanEnd::kScanned) {
      result_.misfit = extraction.misfit();
      if (scanned == ScanEnd::kMisfit) {
        throw Refusal{a_.input, misfit_text() + hint(), message::kInconsistency.severity};
      }
      throw Refusal{a_.input, shortage_text(layers), message::kMemoryShortage.severity};
    }
    result_.layer_count = extraction.layer_count();
    written_header_ = extraction.last_stream_header();
    if (!a_.layered) {
      extraction.write_initial(output_unit_);
    } else {
      for (std::int32_t k = 1; k <= result_.layer_count; ++k) {
        output_name_ = layered_file_name(a_.output, k);
        layer_units_.push_back(std::make_unique<Unit>(disk_, unit::kOutputFile, interrupts_));
        Unit& unit = *layer_units_.back();
        unit.open_path(output_name_, Style::kRaw, statement::kOpenOutput, IfMissing::kCreate,
                       &input_unit_);
        extraction.write_initial_layer(unit, k);
      }
      // Every file closed whole before any takes its place: a full disk shows here.
      for (std::size_t i = 0; i < layer_units_.size(); ++i) {
        output_name_ = layered_file_name(a_.output, static_cast<std::int32_t>(i + 1));
        layer_units_[i]->close_transfer(
            [this](const Failure& failure) { report_failure(failure); });
        if (failed_) return;
      }
    }
    result_.warnings = extraction.warnings();
    written_ = true;
  }

  // The layer files take their places in layer order once all were written and closed, and only
  // when nothing failed; otherwise every temporary file is removed and each file stays as it was.
  // A file that cannot take its place (the rename fails) ends the run there: the layers before it
  // are the new files already, the later ones stay as they were and their temporary files are
  // removed; the failure line names the file.
  void finish_layer_files(const EndingReport& report) {
    for (std::size_t i = 0; i < layer_units_.size(); ++i) {
      output_name_ = layered_file_name(a_.output, static_cast<std::int32_t>(i + 1));
      guarded(
          [&] { layer_units_[i]->finish(report, failed_ ? RunEnd::kFailed : RunEnd::kNormal); });
    }
  }

  const CommandArguments& a_;
  Streams& streams_;
  Disk& disk_;
  Interrupts* const interrupts_;
  Unit input_unit_;
  Unit output_unit_;
  std::vector<std::unique_ptr<Unit>> layer_units_;
  Layout layout_ = Layout::kClassicFramed;
  bool initial_ = false;
  StreamHeader written_header_;
  std::string output_name_;  // the layer file that a failure of the output unit is about
  std::optional<ShapeOfFile> found_;
  bool empty_ = false;
  LayerGrid grid_;
  ExtractionResult result_;
  bool written_ = false;
  bool failed_ = false;  // a failure was reported: the output is left as it was
  int status_ = 0;
};

}  // namespace

int run_command_line(const std::vector<std::string>& arguments, Streams& streams, Disk& disk,
                     Interrupts* interrupts) {
  CommandArguments parsed;
  try {
    parsed = parse_command_arguments(arguments);
  } catch (const ArgumentError& e) {
    write_all(streams, Stream::kError,
              platform_lines(program_line(e.what()) + "\n" + std::string(kCommandUsage) +
                             "Try 'finalcon --help'.\n"));
    return 2;
  } catch (const std::bad_alloc&) {
    write_all(streams, Stream::kError,
              program_line(command_text::kNotEnoughMemory) + std::string(kTextLineEnd));
    return static_cast<int>(kUncheckedFailureSeverity);
  }
  if (parsed.help || parsed.version) {
    const std::string text = parsed.help
                                 ? std::string(kCommandUsage) + "\n" + std::string(kCommandHelp)
                                 : version_line() + "\n";
    return write_all(streams, Stream::kOutput, platform_lines(text))
               ? 0
               : static_cast<int>(kConsoleFailureSeverity);
  }
  return CommandRun(parsed, streams, disk, interrupts).run();
}

}  // namespace finalcon
