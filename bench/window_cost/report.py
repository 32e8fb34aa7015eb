"""The table: per program the median of the runs with their range, and the
ratio of the first program's median to the last one's."""

import statistics


def _number(value, unit):
    if unit == "MiB":
        return f"{value:.0f}"
    if unit == "s":
        return f"{value:.2f}"
    if unit in ("/min", "/s", "wakeups/s"):
        return f"{value:.1f}"
    return f"{value:.2f}" if abs(value) < 10 else f"{value:.1f}"


def cell(values, unit):
    if not values:
        return "—"
    middle = _number(statistics.median(values), unit)
    if len(values) == 1:
        return middle
    return f"{middle} ({_number(min(values), unit)}–{_number(max(values), unit)})"


def ratio(first, last):
    if not first or not last:
        return "—"
    denominator = statistics.median(last)
    if denominator == 0:
        return "—"
    return f"{statistics.median(first) / denominator:.2f}×"


def table(rows, programs, results):
    """`rows`: (metric key, label, unit); `results[program key][metric key]`: values.
    Markdown, so that it can go into a note as it is."""
    first, last = programs[0], programs[-1]
    lines = [
        "| | " + " | ".join(p.name for p in programs) + f" | {first.name} / {last.name} |",
        "|---|" + "---|" * (len(programs) + 1),
    ]
    for key, label, unit in rows:
        cells = [cell(results[p.key].get(key, []), unit) for p in programs]
        lines.append(f"| {label} ({unit}) | " + " | ".join(cells) + " | "
                     + ratio(results[first.key].get(key), results[last.key].get(key)) + " |")
    return "\n".join(lines)
