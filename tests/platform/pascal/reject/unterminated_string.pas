var
  S: string;
begin
  S := 'no end;
  Print(S);
end.
