var
  A, B: Integer;
begin
  A := 1
  B := 2;
  Print(IntToStr(A + B));
end.
