procedure Outer;

  procedure Inner;
  begin
    Print('inner');
  end;

begin
  Print('outer');
end;

begin
  Outer;
end.
