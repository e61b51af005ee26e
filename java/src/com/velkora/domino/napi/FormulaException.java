package com.velkora.domino.napi;

/** A formula that did not compile: the STATUS plus where and why the compiler stopped. */
public class FormulaException extends DominoException {
    private static final long serialVersionUID = 1L;

    private final int compileError;
    private final String compileErrorText;
    private final int line;
    private final int column;
    private final int offset;
    private final int length;

    public FormulaException(int status, String message, int compileError, String compileErrorText,
            int line, int column, int offset, int length) {
        super(status, message);
        this.compileError = compileError;
        this.compileErrorText = compileErrorText;
        this.line = line;
        this.column = column;
        this.offset = offset;
        this.length = length;
    }

    public int getCompileError() { return compileError; }
    public String getCompileErrorText() { return compileErrorText; }
    public int getLine() { return line; }
    public int getColumn() { return column; }
    public int getOffset() { return offset; }
    public int getLength() { return length; }

    @Override
    public String getMessage() {
        return super.getMessage() + ": " + compileErrorText + " (line " + line + ", column " + column
                + ", offset " + offset + ", length " + length + ")";
    }
}
