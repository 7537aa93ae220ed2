#!/usr/bin/env python3
"""The item-analysis figures against numpy and scipy on seeded random score
tables: right/wrong questions, questions with partial credit, small and
larger rooms. Usage: itemanalysis_numpy.py PATH/TO/itemanalysis_figures"""
import json
import subprocess
import sys

try:
    import numpy as np
    from scipy import stats
except ImportError as missing:  # scripts/install-deps.sh installs both
    print(f"skipped: {missing.name} is not installed", file=sys.stderr)
    sys.exit(77)

TOLERANCE = 1e-9


def alpha(matrix):
    k = matrix.shape[1]
    total = matrix.sum(axis=1)
    if k < 2 or matrix.shape[0] < 2 or np.var(total, ddof=1) < 1e-12:
        return None
    return k / (k - 1) * (1 - matrix.var(axis=0, ddof=1).sum() / np.var(total, ddof=1))


def expected(full, matrix):
    total = matrix.sum(axis=1)
    a = alpha(matrix)
    questions = []
    covariances = [np.cov(matrix[:, q], total, ddof=1)[0, 1] for q in range(matrix.shape[1])]
    weights = all(c >= 0 for c in covariances)
    roots = sum(np.sqrt(max(c, 0)) for c in covariances)
    for q in range(matrix.shape[1]):
        x = matrix[:, q]
        rest = total - x
        varies = np.var(x) > 1e-12 and np.var(rest) > 1e-12
        largest = np.cov(np.sort(x), np.sort(rest), ddof=1)[0, 1]
        questions.append({
            "sd": float(np.std(x, ddof=1)),
            "facility": float(x.mean() / full[q]),
            "discrimination": float(np.corrcoef(x, rest)[0, 1]) if varies else None,
            "efficiency": float(np.cov(x, rest, ddof=1)[0, 1] / largest) if largest > 1e-12 else None,
            "alpha_if_dropped": alpha(np.delete(matrix, q, axis=1)) if matrix.shape[1] >= 3 else None,
            "effective_weight": float(np.sqrt(covariances[q]) / roots) if weights and roots > 0 else None,
        })
    return {
        "alpha": a,
        "sem": float(np.std(total, ddof=1) * np.sqrt(1 - a)) if a is not None else None,
        "skewness": float(stats.skew(total, bias=False)) if np.var(total) > 1e-12 else None,
        "kurtosis": float(stats.kurtosis(total, bias=False)) if np.var(total) > 1e-12 else None,
        "questions": questions,
    }


def compare(name, got, want):
    if want is None or got is None:
        if want is not None or got is not None:
            return [f"{name}: {got} against {want}"]
        return []
    if isinstance(want, dict):
        return [f for key in want for f in compare(f"{name}.{key}", got[key], want[key])]
    if isinstance(want, list):
        return [f for i, w in enumerate(want) for f in compare(f"{name}[{i}]", got[i], w)]
    return [] if abs(got - want) <= TOLERANCE * max(1, abs(want)) else [f"{name}: {got} against {want}"]


def main():
    program = sys.argv[1]
    rng = np.random.default_rng(20261215)
    failures = []
    for case, (examinees, questions, partial) in enumerate(
            [(25, 10, False), (40, 30, True), (7, 5, True), (300, 100, False), (300, 40, True)]):
        ability = rng.normal(size=(examinees, 1))
        difficulty = rng.normal(size=(1, questions))
        full = rng.choice([1, 2, 5], size=questions) if partial else np.ones(questions)
        right = rng.random((examinees, questions)) < 1 / (1 + np.exp(difficulty - ability))
        matrix = right * full
        if partial:  # half credit here and there
            matrix = np.where(rng.random(matrix.shape) < 0.2, full / 2, matrix)
        text = ",".join(str(v) for v in full) + "\n" + "\n".join(
            ",".join(repr(float(v)) for v in row) for row in matrix)
        got = json.loads(subprocess.run([program], input=text, capture_output=True, text=True,
                                        check=True).stdout)
        failures += compare(f"case {case}", got, expected(full, matrix))
    for failure in failures:
        print(failure)
    print("itemanalysis against numpy/scipy:", "differs" if failures else "equal")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
